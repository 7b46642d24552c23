-- Catalog 3: Form Generators (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (3, 'M', 'Form Generators',
   'SELECT qzFormGenerator,
          qzAllowAdd, qzAllowModify, qzAllowDelete,
          qzDisplayOnlyGrid,
          qzDirectoryViewName,
          qzCardViewName,
          qzCardHeaderViewName,
          qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView,
          qzUserDirectoryView, qzUserCardView, qzUserHeaderView,
          qzShowColumnHeaders, qzShowRowHeaders, qzShowGroupByBox, qzShowRecordNavigator,
          qzShowEvenOddColors, qzOverrideDefaultRowColors,
          qzColorRowEven, qzColorRowOdd,
          qzShowAutoPreview, qzAutoPreviewLines, qzAutoPreviewIndent,
          qzOverrideGridColors,
          qzGridBackColor, qzGridBackColorArea,
          qzGridBackColorTop, qzGridBackColorHeader,
          qzGridBackColorGroupRow, qzGridForeColor,
          qzGridForeColorHeader, qzGridForeColorGroupRow,
          qzMarginTop, qzMarginLeft,
          qzRowHeight, qzRowSpace,
          qzColumnSpace, qzCharacterScaleFactor,
          qzMaxBoxLength, qzMinBoxLength,
          qzNumericBoxLength, qzMemoRows,
          qzOverrideTitleColor, qzTitleDropShadow,
          qzTitleForeColor, qzTitleBackColor,
          qzTitleWatermarkId, qzTitleWatermarkStyle,
          qzOverrideBodyColor, qzBodyForeColor,
          qzBodyWatermarkId, qzBodyWatermarkStyle,
          qzOverrideDefaultStyle,
          qzEnabledEditStyle, qzDisabledEditStyle,
          qzOverrideStyleColors,
          qzEnabledForeColor, qzEnabledBackColor, qzEnabledBold,
          qzDisabledOtherColor, qzDisabledBackColor, qzDisabledBold
   FROM qzUserConfigCatalogGenerator ORDER BY qzFormGenerator',
   'SYSTEM', 'SysGenerator', NULL, NULL, NULL, NULL, 1, NULL, 0,
   4, 20, 1, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGenerator', 1, 'Records & Views', 0, 'Permissions and the views the build makes', 'qzUserHeaderView');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGenerator', 2, 'Grid', 0, 'Grid headers, colours and preview', 'qzGridForeColorGroupRow');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGenerator', 3, 'Form Layout', 0, 'Margins and box sizes of the record form', 'qzMemoRows');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGenerator', 4, 'Title & Body', 0, 'Title and body colours and pictures', 'qzBodyWatermarkStyle');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGenerator', 5, 'Edit Styles', 0, 'Styles and colours of enabled and disabled boxes', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Generator Name',
       qzShortPrompt = 'Generator Name',
       qzMustInput = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzFormGenerator';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Allow Add',
       qzShortPrompt = 'Allow Add',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzAllowAdd';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Modify',
       qzShortPrompt = 'Modify',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzAllowModify';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Delete',
       qzShortPrompt = 'Delete',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzAllowDelete';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Grid Display Only',
       qzShortPrompt = 'Grid Display Only'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDisplayOnlyGrid';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Table View Name',
       qzShortPrompt = 'Table View Name',
       qzFieldDefaultValue = 'Directory'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDirectoryViewName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Card View Name',
       qzShortPrompt = 'Card View Name',
       qzFieldDefaultValue = 'Card'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzCardViewName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header View Name',
       qzShortPrompt = 'Header View Name',
       qzFieldDefaultValue = 'Card Header'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzCardHeaderViewName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Shared Table View',
       qzShortPrompt = 'Shared View'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzPublicDirectoryView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Card',
       qzShortPrompt = 'Card',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzPublicCardView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header',
       qzShortPrompt = 'Header',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzPublicHeaderView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'User Table View',
       qzShortPrompt = 'User Views',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzUserDirectoryView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Card',
       qzShortPrompt = 'Card',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzUserCardView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header',
       qzShortPrompt = 'Header',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzUserHeaderView';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Column Headers',
       qzShortPrompt = 'Column Headers',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowColumnHeaders';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Headers',
       qzShortPrompt = 'Row Headers',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowRowHeaders';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group By Box',
       qzShortPrompt = 'Group By Box',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowGroupByBox';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Navigator',
       qzShortPrompt = 'Navigator',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowRecordNavigator';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Even/Odd Colours',
       qzShortPrompt = 'Even/Odd Colours'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowEvenOddColors';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Row Colours',
       qzShortPrompt = 'Own Row Colours',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideDefaultRowColors';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Even Rows',
       qzShortPrompt = 'Even Rows',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzColorRowEven';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Odd Rows',
       qzShortPrompt = 'Odd Rows',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzColorRowOdd';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Auto Preview',
       qzShortPrompt = 'Auto Preview',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzShowAutoPreview';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Lines',
       qzShortPrompt = 'Lines',
       qzFieldDefaultValue = '3',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzAutoPreviewLines';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Indent',
       qzShortPrompt = 'Indent',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzAutoPreviewIndent';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Grid Colours',
       qzShortPrompt = 'Own Grid Colours'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideGridColors';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Cell Back',
       qzShortPrompt = 'Cell Back',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Area',
       qzShortPrompt = 'Area',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridBackColorArea';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Top Back',
       qzShortPrompt = 'Top Back',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridBackColorTop';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header Back',
       qzShortPrompt = 'Header Back',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridBackColorHeader';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group Row Back',
       qzShortPrompt = 'Group Row Back',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridBackColorGroupRow';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Cell Text',
       qzShortPrompt = 'Cell Text',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridForeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header Text',
       qzShortPrompt = 'Header Text',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridForeColorHeader';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group Row Text',
       qzShortPrompt = 'Group Row Text',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzGridForeColorGroupRow';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Top Margin',
       qzShortPrompt = 'Top Margin'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzMarginTop';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Left Margin',
       qzShortPrompt = 'Left Margin',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzMarginLeft';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Height',
       qzShortPrompt = 'Row Height'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzRowHeight';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Space',
       qzShortPrompt = 'Row Space',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzRowSpace';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt Column',
       qzShortPrompt = 'Prompt Column'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzColumnSpace';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Twips per Character',
       qzShortPrompt = 'Twips per Character',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzCharacterScaleFactor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Widest Box',
       qzShortPrompt = 'Widest Box'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzMaxBoxLength';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Narrowest Box',
       qzShortPrompt = 'Narrowest Box',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzMinBoxLength';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Number Box',
       qzShortPrompt = 'Number Box'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzNumericBoxLength';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Memo Rows',
       qzShortPrompt = 'Memo Rows',
       qzFieldDefaultValue = '8',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzMemoRows';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Title Colours',
       qzShortPrompt = 'Own Title Colours'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideTitleColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Drop Shadow',
       qzShortPrompt = 'Drop Shadow',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzTitleDropShadow';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Title Text',
       qzShortPrompt = 'Title Text',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzTitleForeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Title Back',
       qzShortPrompt = 'Title Back',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzTitleBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Title Picture',
       qzShortPrompt = 'Title Picture',
       qzFieldDescription = 'Picture Id (Pictures)'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzTitleWatermarkId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Style',
       qzShortPrompt = 'Style',
       qzSubCatalogId = 60,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzTitleWatermarkStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Body Colour',
       qzShortPrompt = 'Own Body Colour'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideBodyColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Body Text',
       qzShortPrompt = 'Body Text',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzBodyForeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Body Picture',
       qzShortPrompt = 'Body Picture',
       qzFieldDescription = 'Picture Id (Pictures)'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzBodyWatermarkId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Style',
       qzShortPrompt = 'Style',
       qzSubCatalogId = 60,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzBodyWatermarkStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Edit Styles',
       qzShortPrompt = 'Own Edit Styles'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideDefaultStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Enabled Style',
       qzShortPrompt = 'Enabled Style',
       qzFieldDisplayChars = 20
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzEnabledEditStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Disabled',
       qzShortPrompt = 'Disabled',
       qzFieldBuddy = TRUE,
       qzFieldDisplayChars = 20
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDisabledEditStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Own Edit Colours',
       qzShortPrompt = 'Own Edit Colours'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzOverrideStyleColors';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Enabled Text',
       qzShortPrompt = 'Enabled Text',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzEnabledForeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Back',
       qzShortPrompt = 'Back',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzEnabledBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Bold',
       qzShortPrompt = 'Bold',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzEnabledBold';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Disabled Text',
       qzShortPrompt = 'Disabled Text',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDisabledOtherColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Back',
       qzShortPrompt = 'Back',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDisabledBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Bold',
       qzShortPrompt = 'Bold',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 3 AND qzFieldName = 'qzDisabledBold';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 3 AND qzFieldName IN ('qzDirectoryViewName', 'qzCardViewName', 'qzCardHeaderViewName', 'qzPublicCardView',
       'qzPublicHeaderView', 'qzUserCardView', 'qzUserHeaderView', 'qzShowColumnHeaders',
       'qzShowRowHeaders', 'qzShowGroupByBox', 'qzShowRecordNavigator', 'qzShowEvenOddColors',
       'qzOverrideDefaultRowColors', 'qzColorRowEven', 'qzColorRowOdd', 'qzShowAutoPreview',
       'qzAutoPreviewLines', 'qzAutoPreviewIndent', 'qzOverrideGridColors', 'qzGridBackColor',
       'qzGridBackColorArea', 'qzGridBackColorTop', 'qzGridBackColorHeader',
       'qzGridBackColorGroupRow', 'qzGridForeColor', 'qzGridForeColorHeader',
       'qzGridForeColorGroupRow', 'qzMarginTop', 'qzMarginLeft', 'qzRowHeight', 'qzRowSpace',
       'qzColumnSpace', 'qzCharacterScaleFactor', 'qzMaxBoxLength', 'qzMinBoxLength',
       'qzNumericBoxLength', 'qzMemoRows', 'qzOverrideTitleColor', 'qzTitleDropShadow',
       'qzTitleForeColor', 'qzTitleBackColor', 'qzTitleWatermarkId', 'qzTitleWatermarkStyle',
       'qzOverrideBodyColor', 'qzBodyForeColor', 'qzBodyWatermarkId', 'qzBodyWatermarkStyle',
       'qzOverrideDefaultStyle', 'qzEnabledEditStyle', 'qzDisabledEditStyle',
       'qzOverrideStyleColors', 'qzEnabledForeColor', 'qzEnabledBackColor', 'qzEnabledBold',
       'qzDisabledOtherColor', 'qzDisabledBackColor', 'qzDisabledBold');
