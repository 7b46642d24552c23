-- The demo's own tables. Each CREATE TABLE is made for the engine by the loader: COUNTER
-- is the key the database numbers, VARCHAR(n) a short text, MEMO a long text, DOUBLE a
-- number with decimals, BOOLEAN a yes/no, DATETIME a date, BLOB a picture; PRIMARY KEY
-- after a type makes that column the key, DELETED WITH table after a type deletes the row
-- with the row of that table whose key the column holds, REFERENCES table after a type
-- makes the column name a row of that table (a foreign key to its key: a row still named
-- cannot be deleted), INDEX (columns) an index.
-- @rows
CREATE TABLE Countries (CountryName VARCHAR(40) PRIMARY KEY);
CREATE TABLE Customers (CustomerId COUNTER, CustomerName VARCHAR(80), City VARCHAR(60),
  Country VARCHAR(40), Phone VARCHAR(30), Notes MEMO);
CREATE TABLE Products (ProductId COUNTER, ProductName VARCHAR(80), UnitPrice DOUBLE,
  Discontinued BOOLEAN);
CREATE TABLE Orders (OrderId COUNTER, OrderDate DATETIME, CustomerId INTEGER REFERENCES Customers, DueDate DATETIME,
  Shipped BOOLEAN, Notes MEMO, INDEX (CustomerId));
CREATE TABLE OrderLines (LineId COUNTER, OrderId INTEGER DELETED WITH Orders REFERENCES Orders, ProductId INTEGER REFERENCES Products,
  Quantity INTEGER, UnitPrice DOUBLE, INDEX (OrderId));
CREATE TABLE Contacts (ContactId COUNTER, CustomerId INTEGER REFERENCES Customers, ContactName VARCHAR(80),
  Email VARCHAR(80), Phone VARCHAR(30), Photo BLOB, INDEX (CustomerId));
