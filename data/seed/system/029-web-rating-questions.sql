-- Catalog 29: Web Rating Questions (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (29, 'M', 'Web Rating Questions',
   'SELECT qzQuestionId, qzSurveyQuestion, qzSurvey1Prompt, qzSurvey2Prompt, qzSurvey3Prompt, qzSurvey4Prompt,
          qzSurveyShowResults, qzSurveyReadComments
   FROM qzZSystemWebRateQuestions ORDER BY qzQuestionId',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   16, 50, 3, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Answer 1',
       qzShortPrompt = 'Answer 1'
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurvey1Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Answer 2',
       qzShortPrompt = 'Answer 2'
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurvey2Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Answer 3',
       qzShortPrompt = 'Answer 3'
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurvey3Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Answer 4',
       qzShortPrompt = 'Answer 4'
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurvey4Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Show Results',
       qzShortPrompt = 'Show Results'
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurveyShowResults';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Comments Link',
       qzShortPrompt = 'Comments Link',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 29 AND qzFieldName = 'qzSurveyReadComments';
