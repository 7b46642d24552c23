-- The demo's shared rows: the user who works with the demo (the loader binds
-- :demo_user and :demo_password_hash, the hash of the password given at creation), the
-- button group "Sales", its cell formats, the overdue row
-- format, the filter tabs of Orders ("All" first, so that every order shows, then "This
-- year"), the script that dates a new order, the Orders report format, which the site
-- prints with, the schedule settings of Orders and the web settings of Products with its
-- rating question.
-- @rows
INSERT INTO qzGroupUsers (qzUserId, qzUserPassword) VALUES (:demo_user, :demo_password_hash);
INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES (:demo_user, 'Users');
INSERT INTO qzUserConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (2, 'Sales', FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzFormatString, qzNumericDecimals, qzTypeCurrency)
VALUES ('Currency', '#,##0.00', 2, TRUE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzFormatString, qzNumericDecimals, qzTypeCurrency,
  qzFooterFunction, qzFooterFormat, qzFooterPrefix)
VALUES ('CAST CURRENCY TOTAL', '#,##0.00', 2, TRUE, 'SUM', '#,##0.00', '');
INSERT INTO qzUserConfigFormat (qzFormatName, qzFormatString)
VALUES ('Short Date', 'dd mmm yyyy');
-- An order is overdue when its due date has passed and it has not been shipped.
INSERT INTO qzUserConfigFormatRow (qzFormatName, qzOrder, qzRuleName, qzDescription, qzField1,
  qzOperator1, qzValue1, qzJoiner, qzField2, qzOperator2, qzValue2, qzForeColor, qzBackColor,
  qzFontBold, qzFontItalic, qzFontStrikeThru, qzFontUnderline)
VALUES ('Overdue', 1, 'Overdue', 'Due date passed and not shipped', '{{DueDate}}', '<', '{{@DATE}}',
  'AND', '{{Shipped}}', '=', '0', 255, 16777215, TRUE, FALSE, FALSE, FALSE);
-- A tab without an expression filters nothing.
INSERT INTO qzUserConfigCatalogFilters (qzFilter, qzOrder, qzFilterName, qzFilterExpression)
VALUES ('Orders', 1, 'All', NULL);
INSERT INTO qzUserConfigCatalogFilters (qzFilter, qzOrder, qzFilterName, qzFilterExpression)
VALUES ('Orders', 2, 'This year', '[OrderDate] >= #1/1/{@DATE,yyyy}#');
INSERT INTO qzUserConfigEvents (qzCommandId, qzCommandName, qzCommand)
VALUES (1, 'Date of a new order', 'DEFINE DATE SCREEN_OrderDate
SCREEN_OrderDate = {@DATE}');
INSERT INTO qzUserConfigCatalogCollection (qzCollection, qzCommandId, qzDescription, qzEventName, qzQualifier)
VALUES ('Orders', 1, 'A new order is dated today', 'On_BeginFormAdd', '');
-- The site prints with it: the catalog's name heads the page, so Orders prints as
-- Orders (its grouped rows and totals come from the view shown); the foot names the user,
-- the day and the page. Every catalog's exports are named after the application, whose
-- format this is.
INSERT INTO qzUserConfigFormatReport (qzReportFormat, qzReportName, qzHeaderLeft, qzHeader1Center,
  qzHeader2Center, qzFooterLeft, qzFooterRight, qzIncludeMainEditData, qzDrawEditBoxLines,
  qzExportFilePrefix, qzHtmlGridLinesPerPage)
VALUES ('2', 'Orders', '%n', '%c', 'Sales', '%u, %md', 'Page %d', FALSE, TRUE, 'Sales', 100);
UPDATE qzUserConfigSiteInfo SET qzDefaultRepFormat = '2';
-- The schedule of Orders (its Schedule / Web Id 1): each order a day event on its due date,
-- named by its customer, whose name the customer list gives as the category.
INSERT INTO qzZSystemMasterSettings (qzSettingId, qzSettingDescription, qzUniqueIdColumn, qzDescriptionColumn,
  qzStartDateColumn, qzCategoryColumn, qzDateHeading, qzCategoryHeading)
VALUES (1, 'Orders by due date', 'OrderId', 'CustomerId', 'DueDate', 'CustomerId', 'Orders by due date', 'Customer');
-- The web site shows a product with its price and asks how good it is (the answers are
-- the site's own: Excellent, Good, Average, Poor). Colours are colour numbers, red in
-- the low byte: black text, light grey title and banner, silver lines, white items.
INSERT INTO qzZSystemWebRateQuestions (qzQuestionId, qzSurveyQuestion, qzSurveyShowResults, qzSurveyReadComments)
VALUES (1, 'How good is this product?', TRUE, TRUE);
INSERT INTO qzZSystemWebCatSettings (qzWebSettingId, qzLinkText, qzKeyField, qzTitleField, qzContentField,
  qzHeader1Field, qzHeader1Prompt, qzHeaderRowBgColor, qzTableDarkColor, qzTableLightColor, qzForceLink,
  qzTitleColor, qzTitleSize, qzTitleBgColor, qzContentSize, qzContentColor, qzContentBgColor,
  qzTableBorderColor, qzTableBannerText, qzTableBannerColor, qzTableBannerSize, qzTableBannerBgColor,
  qzItemBorderColor, qzItemsPerPage, qzShowMailThis, qzQuestionId)
VALUES (2, 'More', 'ProductId', 'ProductName', NULL, 'UnitPrice', 'Price', 15658734, 16777215, 16777215, FALSE,
  0, 4, 15658734, 2, 0, 16777215, 12632256, 'Products', 0, 3, 15658734, 12632256, 10, FALSE, 1);
