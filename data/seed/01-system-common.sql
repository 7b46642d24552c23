-- Rows of the system set that no single catalog owns: button groups, form generators,
-- cell formats, the report format, toolbars with their tools, and the developer tips.
-- @rows
INSERT INTO qzZSystemConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (1, 'Design', FALSE);
INSERT INTO qzZSystemConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (2, 'Formats & Settings', FALSE);
INSERT INTO qzZSystemConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (3, 'Mail & Web', FALSE);
INSERT INTO qzZSystemConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (4, 'Security', FALSE);
INSERT INTO qzZSystemConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (5, 'Tools', FALSE);
INSERT INTO qzZSystemConfigCatalogGenerator (qzFormGenerator, qzShowGroupByBox,
  qzShowRecordNavigator, qzShowEvenOddColors, qzShowRowHeaders, qzShowColumnHeaders,
  qzShowAutoPreview, qzAllowAdd, qzAllowDelete, qzAllowModify, qzDisplayOnlyGrid, qzMarginTop,
  qzMarginLeft, qzRowHeight, qzRowSpace, qzColumnSpace, qzMaxBoxLength, qzMinBoxLength,
  qzNumericBoxLength, qzCharacterScaleFactor, qzMemoRows, qzDirectoryViewName, qzCardViewName,
  qzCardHeaderViewName, qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView,
  qzUserDirectoryView, qzUserCardView, qzUserHeaderView)
VALUES ('SYSTEM', TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, 600, 100, 300, 60,
  2100, 7000, 300, 1200, 90, 6, 'Directory', 'Card', 'Card Header', TRUE, FALSE, FALSE, FALSE,
  FALSE, FALSE);
INSERT INTO qzZSystemConfigCatalogGenerator (qzFormGenerator, qzShowGroupByBox,
  qzShowRecordNavigator, qzShowEvenOddColors, qzShowRowHeaders, qzShowColumnHeaders,
  qzShowAutoPreview, qzAllowAdd, qzAllowDelete, qzAllowModify, qzDisplayOnlyGrid, qzMarginTop,
  qzMarginLeft, qzRowHeight, qzRowSpace, qzColumnSpace, qzMaxBoxLength, qzMinBoxLength,
  qzNumericBoxLength, qzCharacterScaleFactor, qzMemoRows, qzDirectoryViewName, qzCardViewName,
  qzCardHeaderViewName, qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView,
  qzUserDirectoryView, qzUserCardView, qzUserHeaderView)
VALUES ('SYSTEM SUB', FALSE, FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, 600, 100,
  300, 60, 2100, 7000, 300, 1200, 90, 6, 'Directory', 'Card', 'Card Header', TRUE, FALSE, FALSE,
  FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigCatalogGenerator (qzFormGenerator, qzShowGroupByBox,
  qzShowRecordNavigator, qzShowEvenOddColors, qzShowRowHeaders, qzShowColumnHeaders,
  qzShowAutoPreview, qzAllowAdd, qzAllowDelete, qzAllowModify, qzDisplayOnlyGrid, qzMarginTop,
  qzMarginLeft, qzRowHeight, qzRowSpace, qzColumnSpace, qzMaxBoxLength, qzMinBoxLength,
  qzNumericBoxLength, qzCharacterScaleFactor, qzMemoRows, qzDirectoryViewName, qzCardViewName,
  qzCardHeaderViewName, qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView,
  qzUserDirectoryView, qzUserCardView, qzUserHeaderView)
VALUES ('SYSTEM EDIT', TRUE, FALSE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, TRUE, 600, 100,
  300, 60, 2100, 7000, 300, 1200, 90, 6, 'Directory', 'Card', 'Card Header', TRUE, FALSE, FALSE,
  FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigCatalogGenerator (qzFormGenerator, qzShowGroupByBox,
  qzShowRecordNavigator, qzShowEvenOddColors, qzShowRowHeaders, qzShowColumnHeaders,
  qzShowAutoPreview, qzAllowAdd, qzAllowDelete, qzAllowModify, qzDisplayOnlyGrid, qzMarginTop,
  qzMarginLeft, qzRowHeight, qzRowSpace, qzColumnSpace, qzMaxBoxLength, qzMinBoxLength,
  qzNumericBoxLength, qzCharacterScaleFactor, qzMemoRows, qzDirectoryViewName, qzCardViewName,
  qzCardHeaderViewName, qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView,
  qzUserDirectoryView, qzUserCardView, qzUserHeaderView)
VALUES ('SYSTEM READ', FALSE, FALSE, TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, 600, 100,
  300, 60, 2100, 7000, 300, 1200, 90, 6, 'Directory', 'Card', 'Card Header', TRUE, FALSE, FALSE,
  FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST BOOLEAN', NULL, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST COLOR', NULL, TRUE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST DT STAMP', NULL, FALSE, TRUE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST HTML', 10, FALSE, FALSE, TRUE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST IMAGE', 6, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO', 6, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO LARGE', 13, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO SHORT', 2, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST NUMERIC', 0, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST PASSWORD', NULL, FALSE, FALSE, FALSE, TRUE, FALSE);
INSERT INTO qzZSystemConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST TIME', NULL, FALSE, FALSE, FALSE, FALSE, TRUE);
INSERT INTO qzZSystemConfigFormatReport (qzReportFormat, qzReportName, qzHeader1Center,
  qzHeader2Center, qzFooterLeft, qzFooterRight, qzIncludeMainEditData, qzDrawEditBoxLines,
  qzExportFilePrefix, qzHtmlGridLinesPerPage)
VALUES ('1', 'Designer default', '%c', '%n', '%md', '%d', TRUE, TRUE, 'Report', 100);
INSERT INTO qzZSystemConfigCatalogBar (qzBarID, qzToolbarName, qzButtonRow, qzBarDescription,
  qzBandName, qzDocking, qzFloating, qzToolbarStyle, qzToolbarSwitch, qzToolbarText,
  qzBackPictureId, qzBackPictureStyle, qzUseDefaultColors, qzBackColor, qzForeColor)
VALUES (1, 'SysCatalog', 1, 'Designer commands', 'DESIGN', 'TOP FIXED', FALSE, 0, FALSE, NULL, 0,
  NULL, TRUE, 0, 0);
INSERT INTO qzZSystemConfigCatalogBar (qzBarID, qzToolbarName, qzButtonRow, qzBarDescription,
  qzBandName, qzDocking, qzFloating, qzToolbarStyle, qzToolbarSwitch, qzToolbarText,
  qzBackPictureId, qzBackPictureStyle, qzUseDefaultColors, qzBackColor, qzForeColor)
VALUES (2, 'SysLetter', 1, 'Letter commands', 'LETTER', 'TOP FIXED', FALSE, 0, FALSE, NULL, 0, NULL,
  TRUE, 0, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 1, 0, 1, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 2, 0, 2, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 3, 0, 3, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 4, 0, 4, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 5, 0, 5, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 6, 0, 6, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (1, 7, 0, 7, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (2, 1, 0, 1, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (2, 2, 0, 2, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (2, 8, 0, 3, 0);
INSERT INTO qzZSystemConfigCatalogBarDet (qzBarID, qzToolID, qzSubID, qzButtonNumber, qzSubButtonNumber)
VALUES (2, 7, 0, 4, 0);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (1, 'Previous record', 'RPRV', '', 'Previous record', 0, 0, NULL, NULL, NULL, 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (2, 'Next record', 'RNXT', '', 'Next record', 0, 0, NULL, NULL, NULL, 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (3, 'Quick build', NULL, NULL, NULL, 0, 0, NULL, NULL, 'Quick Build', 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (4, 'Full build', NULL, NULL, NULL, 0, 0, NULL, NULL, 'Full Build', 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (5, 'Test', NULL, NULL, NULL, 0, 0, NULL, NULL, 'Test', 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (6, 'Query designer', NULL, NULL, NULL, 0, 0, NULL, NULL, 'Query Designer', 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (7, 'Print preview', 'VIEW', 'Print', 'Preview, print, export or mail this record', 0, 0,
  NULL, NULL, NULL, 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogTool (qzToolID, qzToolDescription, qzToolMode, qzDisplayName,
  qzToolTip, qzIconIndex, qzCatalogId, qzLinkField, qzLinkValue, qzLinkKey, qzViewReportFormat,
  qzViewPrintCatalog, qzViewNoAttachment)
VALUES (8, 'Send letter', 'WIZ', 'Send ...', 'Send this letter to its mailing list', 431, 0, NULL,
  NULL, 'qzEMail.CEMail', 0, 0, FALSE);
INSERT INTO qzZSystemConfigCatalogToolParams (qzToolId, qzParamId, qzLinkField, qzLinkValue)
VALUES (8, 1, 'qzListId', NULL);
INSERT INTO qzZSystemConfigTipOfTheDay (qzTipId, qzTipOfTheDay)
VALUES (1, '<p><b>Your first catalog.</b> Open <i>Catalogs</i>, press New, choose type M, give a display name, a record source (a SELECT with its keywords in upper case) and the form generator <i>Default</i>, save, then press <i>Full Build</i>.</p>');
INSERT INTO qzZSystemConfigTipOfTheDay (qzTipId, qzTipOfTheDay)
VALUES (2, '<p><b>Who sees a catalog.</b> After a Full Build every group has a row on the catalog''s <i>Groups</i> page. Tick <i>May Open</i> for the groups that should see it (or on a group''s <i>Catalog Rights</i> page under <i>Groups</i>) and build it again with Full Build or Tools, Build Layouts: views and button-bar entries are made only for granted groups and their members, who see the catalog at their next log-on.</p>');
INSERT INTO qzZSystemConfigTipOfTheDay (qzTipId, qzTipOfTheDay)
VALUES (3, '<p><b>What a build keeps.</b> Prompts, pick lists, rules and defaults on the <i>Fields</i> page survive every build; types, sizes and positions are made again from the SQL. Steer a field''s kind with a cell format such as CAST MEMO, CAST HTML or CAST PASSWORD. Views keep what their users arranged (column order, sort, the last view used) until the catalog''s columns change; the build then names the views it reset.</p>');
INSERT INTO qzZSystemConfigTipOfTheDay (qzTipId, qzTipOfTheDay)
VALUES (4, '<p><b>Grids of child records.</b> Add a tab page that names a type-S catalog. In that catalog''s SQL write {ParentField} where the parent''s value belongs (WHERE OrderId = {OrderId}) and give the child''s key field the default value {OrderId}.</p>');
INSERT INTO qzZSystemConfigTipOfTheDay (qzTipId, qzTipOfTheDay)
VALUES (5, '<p><b>Starting from an existing database.</b> <i>Designer Tools</i> → <i>Application Wizard</i> builds a menu of catalogs from your tables; afterwards choose <i>Build Layouts</i> in the Tools menu.</p>');
