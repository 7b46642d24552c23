-- Catalog 42: Product List (pick list): the name first, so that the list shows and its
-- find box searches names; the number (column 2) is what an order line stores.
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (42, 'C', 'Product List',
   'SELECT ProductName, ProductId, UnitPrice FROM Products ORDER BY ProductName',
   'Default', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 2, 1, TRUE, NULL);
