-- Shared rows of every new database: the designer's group and user, the first
-- application group and the site row. The loader binds :system_password_hash (the
-- Argon2id hash of the password given at creation) and :application_title.
-- @rows
INSERT INTO qzGroup (qzGroup, qzDescription) VALUES ('System', 'Designer group (system set) - reserved');
INSERT INTO qzGroup (qzGroup, qzDescription) VALUES ('Users', 'Application users');
INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES ('SYSTEM', :system_password_hash);
INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('SYSTEM', 'System');
INSERT INTO qzUserConfigSiteInfo (qzUserConfigName, qzAppName, qzDefaultRepFormat)
VALUES ('Default', :application_title, '1');
