-- Base rows of the application set: the first button group, the Default form generator,
-- report format 1 and the cell formats whose names change a field's kind.
-- @rows
INSERT INTO qzUserConfigButtonGroup (qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons)
VALUES (1, 'Main', FALSE);
INSERT INTO qzUserConfigCatalogGenerator (qzFormGenerator, qzAllowAdd, qzAllowModify, qzAllowDelete,
  qzShowGroupByBox, qzShowColumnHeaders, qzShowAutoPreview, qzAutoPreviewLines, qzMemoRows,
  qzPublicDirectoryView, qzPublicCardView, qzPublicHeaderView, qzUserDirectoryView, qzUserCardView,
  qzUserHeaderView, qzDirectoryViewName, qzCardViewName, qzCardHeaderViewName)
VALUES ('Default', TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, 3, 8, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE,
  'Directory', 'Card', 'Card Header');
INSERT INTO qzUserConfigFormatReport (qzReportFormat, qzReportName, qzHeader1Center,
  qzHeader2Center, qzFooterLeft, qzFooterRight, qzIncludeMainEditData, qzDrawEditBoxLines,
  qzExportFilePrefix, qzHtmlGridLinesPerPage)
VALUES ('1', 'Default', '%c', '%n', '%md', '%d', TRUE, TRUE, 'Report', 100);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST BOOLEAN', NULL, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST COLOR', NULL, TRUE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST DT STAMP', NULL, FALSE, TRUE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST HTML', 10, FALSE, FALSE, TRUE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST IMAGE', 6, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO', 6, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO LARGE', 13, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST MEMO SHORT', 2, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST NUMERIC', 0, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST PASSWORD', NULL, FALSE, FALSE, FALSE, TRUE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('CAST TIME', NULL, FALSE, FALSE, FALSE, FALSE, TRUE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('IMAGE LINK', NULL, FALSE, FALSE, FALSE, FALSE, FALSE);
INSERT INTO qzUserConfigFormat (qzFormatName, qzNumericDecimals, qzTypeColor, qzTypeDateTime,
  qzTypeHtml, qzTypePassword, qzTypeTime)
VALUES ('FILE', NULL, FALSE, FALSE, FALSE, FALSE, FALSE);
