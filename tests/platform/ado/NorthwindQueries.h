/*
 * Runs one list of Access and SQL Server queries against a small set of tables on whichever engine
 * the caller passes in, and compares the rows as text. create() turns tables() into a script of
 * CREATE and INSERT statements for that engine. runQueries() runs the script, reads the names of
 * the new tables back, and uses them to translate and run each query in turn. The expected rows
 * were worked out from the data in tables(), so data and queries have to be changed together. Both
 * engines must give the same text for a query, since there is one expected result for the two.
 */
#pragma once
// A slice of the Northwind sample data, created as the program creates tables (names in
// mixed case, quoted; text without case; dates as each engine keeps them), and queries as
// Access and SQL Server material writes them, with the rows the source engine gives.

#include "SqlTestDatabases.h"

#include <gtest/gtest.h>

namespace northwind {

// One table of the sample. The INSERT statements name no columns, so the values of a row must
// stand in the order of the columns text, one for each column, with null where there is nothing.
struct Table {
    const char* name;
    // create() splits this at single spaces and takes the last character of each piece as the
    // type, so a column name here cannot contain a space and a type is one letter. Table names are
    // not split and may have spaces, as Order Details does.
    const char* columns; // "Name:type ...": I integer, T text, D date, C currency, B yes/no
    // Numbers, texts, dates and yes/no values keep their own QVariant types, and the type decides
    // how the literal is written for the engine.
    QList<QVariantList> rows;
};

// A date and time at midnight, not a bare date, to fit the DATETIME and timestamp columns. A date
// read back unformatted therefore shows its time, as in "1996-07-23 00:00:00".
inline QVariant d(int y, int m, int day) { return QDateTime(QDate(y, m, day), QTime(0, 0)); }
// Becomes an SQL NULL in the INSERT. It is not the same as an empty text, which ISNULL would not
// replace: Region is null for ERNSH, so ISNULL(Region, 'none') gives none there.
inline const QVariant null = QVariant::fromValue(nullptr);

// Many results rest on the whole table and not on single rows. The average UnitPrice of the 14
// products is 645.55 / 14, about 46.11, so the query for prices above the average gives the three
// at 263.5, 97 and 53. One more product could move the average and the counts, so check all
// queries on a table before adding a row to it.
inline const QList<Table>& tables() {
    // Built on the first call and kept, so callers may hold the reference. The rows need not refer
    // to each other completely: Order Details names the products 24, 29, 49 and 56, which Products
    // lacks. That works because no foreign keys are declared, but an inner join with Products
    // drops those lines.
    static const QList<Table> all = {
        {"Categories",
         "CategoryID:I CategoryName:T",
         {{1, "Beverages"},
          {2, "Condiments"},
          {3, "Confections"},
          {4, "Dairy Products"},
          {5, "Grains/Cereals"},
          {6, "Meat/Poultry"},
          {7, "Produce"},
          {8, "Seafood"}}},
        {"Customers",
         "CustomerID:T CompanyName:T ContactName:T City:T Country:T Region:T",
         {{"ALFKI", "Alfreds Futterkiste", "Maria Anders", "Berlin", "Germany", null},
          {"ANATR", "Ana Trujillo Emparedados y helados", "Ana Trujillo", "México D.F.", "Mexico", null},
          {"AROUT", "Around the Horn", "Thomas Hardy", "London", "UK", null},
          {"BERGS", "Berglunds snabbköp", "Christina Berglund", "Luleå", "Sweden", null},
          {"CHOPS", "Chop-suey Chinese", "Yang Wang", "Bern", "Switzerland", null},
          {"EASTC", "Eastern Connection", "Ann Devon", "London", "UK", null},
          {"ERNSH", "Ernst Handel", "Roland Mendel", "Graz", "Austria", null},
          {"HANAR", "Hanari Carnes", "Mario Pontes", "Rio de Janeiro", "Brazil", "RJ"},
          {"RATTC", "Rattlesnake Canyon Grocery", "Paula Wilson", "Albuquerque", "USA", "NM"},
          {"VINET", "Vins et alcools Chevalier", "Paul Henriot", "Reims", "France", null}}},
        {"Employees",
         "EmployeeID:I LastName:T FirstName:T Title:T BirthDate:D HireDate:D City:T ReportsTo:I",
         {{1, "Davolio", "Nancy", "Sales Representative", d(1948, 12, 8), d(1992, 5, 1), "Seattle", 2},
          {2, "Fuller", "Andrew", "Vice President, Sales", d(1952, 2, 19), d(1992, 8, 14), "Tacoma", null},
          {3, "Leverling", "Janet", "Sales Representative", d(1963, 8, 30), d(1992, 4, 1), "Kirkland", 2},
          {4, "Peacock", "Margaret", "Sales Representative", d(1937, 9, 19), d(1993, 5, 3), "Redmond", 2},
          {5, "Buchanan", "Steven", "Sales Manager", d(1955, 3, 4), d(1993, 10, 17), "London", 2},
          {6, "Suyama", "Michael", "Sales Representative", d(1963, 7, 2), d(1993, 10, 17), "London", 5},
          {7, "King", "Robert", "Sales Representative", d(1960, 5, 29), d(1994, 1, 2), "London", 5},
          {8, "Callahan", "Laura", "Inside Sales Coordinator", d(1958, 1, 9), d(1994, 3, 5), "Seattle", 2},
          {9, "Dodsworth", "Anne", "Sales Representative", d(1966, 1, 27), d(1994, 11, 15), "London", 5}}},
        {"Products",
         "ProductID:I ProductName:T CategoryID:I UnitPrice:C UnitsInStock:I Discontinued:B",
         {{1, "Chai", 1, 18.0, 39, false},
          {2, "Chang", 1, 19.0, 17, false},
          {3, "Aniseed Syrup", 2, 10.0, 13, false},
          {4, "Chef Anton's Cajun Seasoning", 2, 22.0, 53, false},
          {5, "Chef Anton's Gumbo Mix", 2, 21.35, 0, true},
          {9, "Mishi Kobe Niku", 6, 97.0, 29, true},
          {11, "Queso Cabrales", 4, 21.0, 22, false},
          {14, "Tofu", 7, 23.25, 35, false},
          {17, "Alice Mutton", 6, 39.0, 0, true},
          {38, "Côte de Blaye", 1, 263.5, 17, false},
          {41, "Jack's New England Clam Chowder", 8, 9.65, 85, false},
          {42, "Singaporean Hokkien Fried Mee", 5, 14.0, 26, true},
          {51, "Manjimup Dried Apples", 7, 53.0, 20, false},
          {72, "Mozzarella di Giovanni", 4, 34.8, 14, false}}},
        {"Orders",
         "OrderID:I CustomerID:T EmployeeID:I OrderDate:D ShippedDate:D ShipVia:I Freight:C ShipCity:T",
         {{10248, "VINET", 5, d(1996, 7, 4), d(1996, 7, 16), 3, 32.38, "Reims"},
          {10250, "HANAR", 4, d(1996, 7, 8), d(1996, 7, 12), 2, 65.83, "Rio de Janeiro"},
          {10253, "HANAR", 3, d(1996, 7, 10), d(1996, 7, 16), 2, 58.17, "Rio de Janeiro"},
          {10254, "CHOPS", 5, d(1996, 7, 11), d(1996, 7, 23), 2, 22.98, "Bern"},
          {10258, "ERNSH", 1, d(1996, 7, 17), d(1996, 7, 23), 1, 140.51, "Graz"},
          {10262, "RATTC", 8, d(1996, 7, 22), d(1996, 7, 25), 3, 48.29, "Albuquerque"},
          {10400, "EASTC", 1, d(1997, 1, 1), d(1997, 1, 16), 3, 83.93, "London"},
          {10401, "RATTC", 1, d(1997, 1, 1), d(1997, 1, 10), 1, 12.51, "Albuquerque"},
          {10402, "ERNSH", 8, d(1997, 1, 2), d(1997, 1, 10), 2, 67.88, "Graz"},
          {10453, "AROUT", 1, d(1997, 2, 21), d(1997, 2, 26), 2, 25.36, "London"},
          {10807, "ANATR", 4, d(1997, 12, 31), d(1998, 1, 30), 1, 1.36, "México D.F."},
          {11077, "RATTC", 1, d(1998, 5, 6), null, 2, 8.53, "Albuquerque"}}},
        {"Order Details",
         "OrderID:I ProductID:I UnitPrice:C Quantity:I Discount:C",
         {{10248, 11, 14.0, 12, 0.0},
          {10248, 42, 9.8, 10, 0.0},
          {10248, 72, 34.8, 5, 0.0},
          {10250, 41, 7.7, 10, 0.0},
          {10250, 51, 42.4, 35, 0.15},
          {10253, 49, 16.0, 40, 0.0},
          {10254, 24, 3.6, 15, 0.15},
          {10258, 2, 15.2, 50, 0.2},
          {10400, 29, 99.0, 21, 0.0},
          {10401, 56, 30.4, 70, 0.0},
          {11077, 2, 19.0, 24, 0.2}}},
    };
    return all;
}

// Returns the whole setup as one text of statements that each end in a semicolon, so the
// database's run() must accept several at once. The tables are created without a test for existing
// ones, so the script needs a database that does not hold them yet.
inline QString create(ado::SqlTarget target) {
    // There are two sets of types only: any target that is not Postgres gets the SQLite ones.
    const bool pg = target == ado::SqlTarget::Postgres;
    QString sql;
    for (const Table& t : tables()) {
        QStringList defs;
        // For "OrderID:I CustomerID:T" this gives the two pieces "OrderID:I" and "CustomerID:T".
        for (const QString& c : QString::fromLatin1(t.columns).split(u' ')) {
            // The letter after the colon. I, T, D and C are tested in turn and whatever is left
            // becomes a boolean, so a new letter needs its own branch in both lists below.
            const QChar type = c.back();
            // Both text types compare without case, as Access does, which is why m.LastName =
            // 'buchanan' finds Buchanan. On PostgreSQL citext comes from an extension, which must
            // be in the database before this script runs. SQLite's NOCASE folds ASCII letters
            // only, so a case that differs in an accented letter is not covered by the column
            // type. Currency is kept as a floating number on both engines, so calculated amounts
            // such as Freight * 1.1 are not rounded to four places by the column.
            const char* sqlType = pg ? (type == u'I'       ? "integer"
                                            : type == u'T' ? "citext"
                                            : type == u'D' ? "timestamp"
                                            : type == u'C' ? "double precision"
                                                           : "boolean")
                                     : (type == u'I'       ? "INTEGER"
                                            : type == u'T' ? "TEXT COLLATE NOCASE"
                                            : type == u'D' ? "DATETIME"
                                            : type == u'C' ? "REAL"
                                                           : "BOOLEAN");
            // Drops the colon and the letter: "UnitPrice:C" becomes UnitPrice. The name is quoted
            // because PostgreSQL would otherwise fold it to lower case, and the queries would no
            // longer be tested against names in mixed case.
            defs << ado::QuoteIdentifier(c.chopped(2), target) + u' ' + QLatin1String(sqlType);
        }
        // Each table is created just before its own rows are added, so the script can run from
        // front to back in one go.
        sql += QStringLiteral("CREATE TABLE %1 (%2);")
                   .arg(ado::QuoteIdentifier(QString::fromLatin1(t.name), target), defs.join(u", "));
        for (const QVariantList& row : t.rows) {
            QStringList values;
            // A cell held as a single character or as bytes is turned into a string first, so that
            // it is written as a text literal and not as a number or a binary value. Other cells
            // go to SqlLiteral as they are, which picks the form by their type and by the target.
            for (const QVariant& v : row)
                values << ado::SqlLiteral(v.metaType().id() == QMetaType::Char || v.typeId() == QMetaType::QByteArray
                                              ? QVariant(v.toString())
                                              : v,
                                          target);
            // Both texts are given to a single arg() call, which fills the markers in one pass.
            // With two calls in a row, a %2 inside the first text would be taken for the marker of
            // the second.
            sql += QStringLiteral("INSERT INTO %1 VALUES (%2);")
                       .arg(ado::QuoteIdentifier(QString::fromLatin1(t.name), target), values.join(u", "));
        }
    }
    return sql;
}

// One query as it would be written for Access or SQL Server, with the result both engines must
// give after translation. The text is read as UTF-8 on both sides, as names like Côte de Blaye
// occur in the queries' results and in some conditions.
struct Query {
    const char* sql;
    // Cells are joined by | and rows by semicolons: "10248|VINET;10250|HANAR" is two rows of two
    // cells. A yes/no column read as it is shows as 0 or 1, as in the row of product 41, while
    // CStr gives True or False.
    const char* rows; // sorted unless the query orders them; Null as NULL
};

// Some results need working out. Employees 5 and 6 were hired on the same day, so TOP 5 by
// HireDate gives 6 rows, while EmployeeID as a second key breaks the tie and gives 5. Date serial
// 35431 is January 1, 1997, so BETWEEN 35430 + 1 AND 2 * 17716 - 0.5 covers that day up to noon.
// Unquoted, 1997-01-01 is the sum 1995, a day in 1905, so every order is later. CInt rounds halves
// to the even number: 2.5 gives 2 and 3.5 gives 4.
inline const Query queries[] = {
    // Names in any case, aliases too.
    {"select orderid, customerid from orders where orderid < 10251", "10248|VINET;10250|HANAR"},
    {"SELECT o.OrderID, C.companyname FROM Orders AS O INNER JOIN customers c ON o.customerid = C.CustomerID "
     "WHERE O.ShipCity = 'Graz' ORDER BY o.orderid",
     "10258|Ernst Handel;10402|Ernst Handel"},
    {"SELECT [order details].orderid, Sum([Order Details].quantity) AS Units FROM [order details] GROUP BY [Order Details].OrderID "
     "HAVING Sum(Quantity) > 40 ORDER BY Units DESC",
     "10401|70;10258|50;10250|45"},
    // Jet's double-quoted texts are strings unless they name a column.
    {"SELECT City, CompanyName, ContactName, \"Customers\" AS [Relationship] FROM Customers WHERE Country = \"UK\"",
     "London|Around the Horn|Thomas Hardy|Customers;London|Eastern Connection|Ann Devon|Customers"},
    {"SELECT [FirstName] & \" \" & [LastName] AS [Employee Name] FROM Employees WHERE \"Title\" = \"Sales Manager\"",
     "Steven Buchanan"},
    {"SELECT \"CompanyName\" FROM [Northwind].[dbo].Customers WHERE \"City\" = \"Bern\"", "Chop-suey Chinese"},
    {"SELECT ProductName FROM Products WHERE ProductName Like \"Chef*\" ORDER BY ProductName",
     "Chef Anton's Cajun Seasoning;Chef Anton's Gumbo Mix"},
    // Saved queries of the Access sample.
    {"SELECT [Product List].ProductID, [Product List].ProductName FROM Products AS [Product List] "
     "WHERE ((([Product List].Discontinued)=No) AND [Product List].CategoryID = 1) ORDER BY [Product List].ProductName;",
     "1|Chai;2|Chang;38|Côte de Blaye"},
    {"SELECT Products.ProductName FROM Products WHERE (((Products.UnitPrice)>(SELECT AVG([UnitPrice]) "
     "From Products))) ORDER BY Products.UnitPrice DESC;",
     "Côte de Blaye;Mishi Kobe Niku;Manjimup Dried Apples"},
    {"SELECT Products.*, Categories.CategoryName FROM Categories INNER JOIN Products ON Categories.CategoryID = "
     "Products.CategoryID WHERE (((Products.Discontinued)=No) AND Products.UnitsInStock > 50 AND Products.UnitPrice < 10)",
     "41|Jack's New England Clam Chowder|8|9.65|85|0|Seafood"},
    // Yes/No and the conversions.
    {"SELECT ProductName FROM Products WHERE Discontinued = Yes AND UnitsInStock = 0",
     "Alice Mutton;Chef Anton's Gumbo Mix"},
    {"SELECT Count(*) FROM Products WHERE Discontinued = No", "10"},
    {"SELECT CCur(Freight * 1.1), CLng(Freight), CInt(2.5), CInt(3.5), CDbl('1.5') + 1, CStr(ShipVia) & 'x' FROM Orders "
     "WHERE OrderID = 10248",
     "35.618|32|2|4|2.5|3x"},
    {"SELECT OrderID FROM Orders WHERE OrderDate = CDate('1/1/1997') OR OrderDate = DateValue('1997-01-02 13:30:00')",
     "10400;10401;10402"},
    {"SELECT DatePart(\"yyyy\", OrderDate), DatePart(\"q\", OrderDate), DatePart(\"m\", OrderDate), DatePart(\"y\", OrderDate), "
     "DatePart('d', OrderDate), DatePart('w', OrderDate), DatePart('ww', OrderDate), DatePart('h', #1/1/2000 1:02:03 PM#), "
     "DatePart('n', #1/1/2000 1:02:03 PM#), DatePart('s', #1/1/2000 1:02:03 PM#) FROM Orders WHERE OrderID = 10248",
     "1996|3|7|186|4|5|27|13|2|3"},
    {"SELECT DatePart('ww', OrderDate), DatePart('w', OrderDate), DatePart('w', OrderDate, 2), DatePart('w', OrderDate, 7) "
     "FROM Orders WHERE OrderID IN (10400, 10807) ORDER BY OrderID",
     "1|4|3|5;53|4|3|5"},
    // Format with the named and user formats designers use.
    {"SELECT Format(OrderDate, 'dd/mm/yyyy'), Format(OrderDate, 'Short Date'), Format(OrderDate, 'Long Date'), "
     "Format(OrderDate, 'Medium Date'), Format(OrderDate, 'mmmm yyyy'), Format(OrderDate, 'ddd d-mmm') FROM Orders WHERE OrderID = 10254",
     "11/07/1996|7/11/1996|Thursday, July 11, 1996|11-Jul-96|July 1996|Thu 11-Jul"},
    {"SELECT Format(Freight, 'Currency'), Format(Freight * 100, '#,##0.00'), Format(Freight, '0.0'), Format(Freight, 'Fixed'), "
     "Format(Freight / 1000, 'Percent'), Format(-Freight, '$#,##0'), Format(ShippedDate, 'Short Date') FROM Orders WHERE OrderID = 10258",
     "$140.51|14,051.00|140.5|140.51|14.05%|-$141|7/23/1996"},
    {"SELECT Format(#1/2/2003 1:05:09 PM#, 'General Date'), Format(#1/2/2003#, 'General Date'), Format(#1/2/2003 1:05:09 PM#, 'hh:nn'), "
     "Format(#1/2/2003 1:05:09 PM#, 'Long Time'), Format(-2.5, 'Currency'), Format(ShippedDate, 'yyyy') FROM Orders WHERE OrderID = 11077",
     "1/2/2003 1:05:09 PM|1/2/2003|13:05|1:05:09 PM|($2.50)|NULL"},
    // Aggregates.
    {"SELECT Round(StDev(Quantity), 4), Round(StDevP(Quantity), 4), Round(Var(Quantity), 2), Round(VarP(Quantity), 2) "
     "FROM [Order Details] WHERE OrderID IN (10248, 10250)",
     "11.8025|10.5565|139.3|111.44"},
    {"SELECT StDev(Quantity), Var(Quantity) FROM [Order Details] WHERE OrderID = 10253", "NULL|NULL"},
    {"SELECT ShipVia, First(OrderID), Last(OrderID), Count(*) FROM (SELECT ShipVia, OrderID FROM Orders ORDER BY OrderID) AS o "
     "GROUP BY ShipVia ORDER BY ShipVia",
     "1|10258|10807|3;2|10250|11077|6;3|10248|10400|3"},
    // SQL Server's own forms.
    {"SELECT CONVERT(int, Freight), CONVERT(varchar(5), ShipCity), CONVERT(money, 1.23456), ISNULL(ShippedDate, OrderDate) "
     "FROM Orders WHERE OrderID IN (10258, 11077) ORDER BY OrderID",
     "140|Graz|1.2346|1996-07-23 00:00:00;8|Albuq|1.2346|1998-05-06 00:00:00"},
    {"SELECT FirstName + ' ' + LastName AS 'Name', concat(Title, ', ', City, NULL), e.City + e.LastName, EmployeeID + 1 "
     "FROM [Northwind].[dbo].[Employees] AS e WHERE EmployeeID = 5",
     "Steven Buchanan|Sales Manager, London|LondonBuchanan|6"},
    {"SELECT e.LastName FROM Northwind.dbo.Employees AS e JOIN dbo.Employees AS m ON e.ReportsTo = m.EmployeeID "
     "WHERE m.LastName = 'buchanan'",
     "Dodsworth;King;Suyama"},
    // UCase, LCase and InStr change every letter's case, not ASCII letters alone.
    {"SELECT UCase(City), LCase(CompanyName), InStr(City, 'å'), UCase('côte') FROM Customers "
     "WHERE Country IN ('Sweden', 'Mexico') ORDER BY City",
     "LULEÅ|berglunds snabbköp|5|CÔTE;MÉXICO D.F.|ana trujillo emparedados y helados|0|CÔTE"},
    // Wildcards with character lists, without case.
    {"SELECT CustomerID FROM Customers WHERE CompanyName LIKE '[A-C]*'", "ALFKI;ANATR;AROUT;BERGS;CHOPS"},
    {"SELECT CustomerID FROM Customers WHERE CompanyName LIKE '[!a-r]*' OR ContactName LIKE '[^a-o]%' AND City NOT LIKE '[l]%'",
     "CHOPS;ERNSH;RATTC;VINET"},
    {"SELECT ProductName FROM Products WHERE ProductName LIKE '*[0-9]*' OR ProductName LIKE 'C[hô]*'",
     "Chai;Chang;Chef Anton's Cajun Seasoning;Chef Anton's Gumbo Mix;Côte de Blaye"},
    // Date texts compared with dates.
    {"SELECT OrderID FROM Orders WHERE OrderDate BETWEEN '19970101' AND '19971231'", "10400;10401;10402;10453;10807"},
    {"SELECT OrderID FROM Orders WHERE OrderDate >= '1997-01-01' AND OrderDate < '1997-01-02'", "10400;10401"},
    // Dates written as numbers or sums of them, without quotes: the date serial of the value.
    {"SELECT OrderID FROM Orders WHERE OrderDate BETWEEN 35430 + 1 AND 2 * 17716 - 0.5", "10400;10401"},
    {"SELECT OrderID FROM Orders WHERE 35000 + 432 <= OrderDate AND OrderDate < 35400 + 60", "10402"},
    {"SELECT count(*) FROM Orders WHERE OrderDate > 1997-01-01 AND ShippedDate IS NOT NULL", "11"},
    // Crosstabs: one column per pivot value, in the order of the IN list; empty cells are Null.
    {"TRANSFORM Sum([Order Details].Quantity) SELECT Orders.ShipCity FROM Orders INNER JOIN [Order Details] "
     "ON Orders.OrderID = [Order Details].OrderID GROUP BY Orders.ShipCity ORDER BY Orders.ShipCity "
     "PIVOT Year(Orders.OrderDate) IN (1996, 1997, 1998)",
     "Albuquerque|NULL|70|24;Bern|15|NULL|NULL;Graz|50|NULL|NULL;London|NULL|21|NULL;Reims|27|NULL|NULL;"
     "Rio de Janeiro|85|NULL|NULL"},
    {"TRANSFORM Count(*) AS Orders SELECT Year([OrderDate]) AS OrderYear FROM Orders GROUP BY Year([OrderDate]) "
     "PIVOT \"Qtr \" & DatePart(\"q\",[OrderDate],1,0) In (\"Qtr 1\",\"Qtr 2\",\"Qtr 3\",\"Qtr 4\");",
     "1996|NULL|NULL|6|NULL;1997|4|NULL|NULL|1;1998|NULL|1|NULL|NULL"},
    {"TRANSFORM Count(*) SELECT ShipVia FROM Orders GROUP BY ShipVia PIVOT ShipCity IN (\"London\", 'Graz', \"Nowhere\");",
     "1|NULL|1|NULL;2|1|1|NULL;3|1|NULL|NULL"},
    // TOP returns the rows tied with the last.
    {"SELECT TOP 5 LastName FROM Employees ORDER BY HireDate, EmployeeID", "Leverling;Davolio;Fuller;Peacock;Buchanan"},
    {"SELECT Count(*) FROM (SELECT TOP 5 LastName FROM Employees ORDER BY HireDate) AS t", "6"},
    {"SELECT Count(*) FROM (SELECT TOP 1 WITH TIES OrderID FROM Orders ORDER BY OrderDate DESC) AS t", "1"},
    {"SELECT Count(*) FROM (SELECT TOP 7 OrderID FROM Orders ORDER BY OrderDate) AS t", "8"},
    {"SELECT TOP 25 PERCENT OrderID FROM Orders ORDER BY Freight DESC", "10258;10400;10402"},
    // ... in every shape: DISTINCT, ordinal and alias keys, a UNION (the TOP limits the whole).
    {"SELECT OrderID FROM (SELECT TOP 3 OrderID, Discount FROM [Order Details] ORDER BY Discount DESC) AS t ORDER BY OrderID",
     "10250;10254;10258;11077"},
    {"SELECT ProductID FROM (SELECT DISTINCT TOP 2 ProductID, Discount FROM [Order Details] ORDER BY Discount DESC) AS t "
     "ORDER BY ProductID",
     "2;24;51"},
    {"SELECT Count(*) FROM (SELECT DISTINCT TOP 3 Discount FROM [Order Details] ORDER BY Discount DESC) AS t", "3"},
    {"SELECT Count(*) FROM (SELECT DISTINCT TOP 3 * FROM [Order Details] ORDER BY [Order Details].Discount DESC) AS t",
     "4"},
    {"SELECT OrderID FROM (SELECT TOP 3 OrderID, Discount FROM [Order Details] ORDER BY 2 DESC) AS t ORDER BY OrderID",
     "10250;10254;10258;11077"},
    {"SELECT OrderID FROM (SELECT TOP 3 OrderID, Discount * 100 AS Pct FROM [Order Details] ORDER BY Pct DESC) AS t "
     "ORDER BY OrderID",
     "10250;10254;10258;11077"},
    {"SELECT OrderID FROM (SELECT TOP 3 OrderID, Discount FROM [Order Details] WHERE Discount > 0.1 UNION "
     "SELECT OrderID, Freight / 1000 FROM Orders WHERE OrderID = 10248 ORDER BY Discount DESC) AS t ORDER BY OrderID",
     "10250;10254;10258;11077"},
    {"SELECT Id FROM (SELECT DISTINCT TOP 3 o.OrderID AS Id, d.Discount FROM Orders AS o INNER JOIN [Order Details] AS d "
     "ON o.OrderID = d.OrderID ORDER BY d.Discount DESC, 1) AS t ORDER BY Id",
     "10250;10258;11077"},
    // SQL Server's + joins texts over any number of operands; Null makes the whole Null.
    {"SELECT FirstName + ' ' + LastName + ' (' + Title + ')' FROM Employees WHERE EmployeeID < 3",
     "Andrew Fuller (Vice President, Sales);Nancy Davolio (Sales Representative)"},
    {"SELECT e.LastName + ', ' + e.FirstName + ' - ' + m.LastName FROM Employees AS e LEFT JOIN Employees AS m "
     "ON e.ReportsTo = m.EmployeeID WHERE e.EmployeeID IN (1, 2)",
     "Davolio, Nancy - Fuller;NULL"},
    {"SELECT RTRIM(FirstName) + ' ' + LastName, (FirstName + ' ') + LastName, LEFT(FirstName, 1) + LastName, "
     "CAST(EmployeeID AS varchar(5)) + Employees.LastName, EmployeeID + ReportsTo FROM Employees WHERE EmployeeID = 5",
     "Steven Buchanan|Steven Buchanan|SBuchanan|5Buchanan|7"},
    // FORMAT's currency style is the runtime's currency text; ISNULL's replacement takes the
    // column's type; a number compared with a date is the date serial it stands for.
    {"SELECT FORMAT(UnitPrice, 'c'), FORMAT(-UnitPrice, 'C0'), FORMAT(UnitPrice * 1000, 'c') FROM Products WHERE ProductID = 38",
     "$263.50|($264)|$263,500.00"},
    {"SELECT CustomerID, ISNULL(Region, 0), ISNULL(Region, 'none') FROM Customers WHERE City IN ('Graz', 'Albuquerque')",
     "ERNSH|0|none;RATTC|NM|NM"},
    {"SELECT OrderID FROM Orders WHERE OrderDate > 35431 AND 35796 > Orders.OrderDate", "10402;10453;10807"},
    {"SELECT OrderID FROM Orders WHERE OrderDate BETWEEN 35256 AND 35431.5", "10253;10254;10258;10262;10400;10401"},
    {"SELECT Count(*) FROM Orders WHERE OrderDate > 36000", "0"},
    // CStr as the runtime writes dates, yes/no values and numbers.
    {"SELECT CStr(OrderDate), CStr(True), CStr(1.5), CStr(Freight), CStr(#1:30 PM#), CStr(#1/2/2003 1:05:09 PM#), "
     "CStr(5.6789E-5), CStr(1E-16) FROM Orders WHERE OrderID = 10248",
     "7/4/1996|True|1.5|32.38|1:30:00 PM|1/2/2003 1:05:09 PM|0.000056789|1E-16"},
    {"SELECT Format(5.6789E-5), Format(Freight / 100000, 'General Number'), Format(OrderDate) FROM Orders WHERE OrderID = 10248",
     "0.000056789|0.0003238|7/4/1996"},
    {"SELECT CStr(Discontinued), CStr(False), CStr(UnitPrice / 3), CStr(ProductID), CStr(ProductName) FROM Products "
     "WHERE ProductID IN (4, 5) ORDER BY ProductID",
     "False|False|7.33333333333333|4|Chef Anton's Cajun Seasoning;True|False|7.11666666666667|5|Chef Anton's Gumbo Mix"},
};

// Creates the tables on db and runs every query, translated with the database's names.
template <typename Db> void runQueries(Db& db, ado::SqlTarget target) {
    // Db is any type whose run() takes the SQL, optionally with a flag for sorting, and returns
    // ok, error and rows. The connection must be the same for the setup and the queries if the
    // database lives only as long as it does.
    const auto setup = db.run(create(target));
    // Without the tables each query would fail for the same reason, so this stops here. An ASSERT
    // leaves only this function, not the test that called it, and it needs the function to return
    // void.
    ASSERT_TRUE(setup.ok) << setup.error.toStdString();
    // Read after the setup, because it is the new tables that supply the names. The translation
    // needs them to write orderid as the quoted "OrderID", and to tell a column from a string in
    // double quotes: in "Title" = "Sales Manager" the first is a column of Employees and the
    // second is a text.
    const ado::SqlNames names = sqltest::readNames(db, target);
    for (const Query& q : queries) {
        // The names are passed by pointer and are the same for all queries, as no query changes
        // the tables.
        const QString sql = ado::TranslateSql(QString::fromUtf8(q.sql), target, &names);
        // The flag asks for sorted rows when the query sets no order, since an engine may then
        // return them in any order. The words ORDER BY are looked for anywhere in the text, so one
        // inside a subquery also turns the sorting off. A new query of that kind should return a
        // single row or have an ORDER BY of its own outside, as those above do.
        const auto r = db.run(sql, !QString::fromUtf8(q.sql).contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));
        // An EXPECT, so one refused query does not hide the results of the rest. The message shows
        // the query as written and as translated, which tells a wrong translation from a wrong
        // expectation.
        EXPECT_TRUE(r.ok) << q.sql << "\n" << sql.toStdString() << "\n" << r.error.toStdString();
        // Compares the whole result as one text, so the number of rows, their order and the form
        // of each value all count: 35.618 and 35.62 would differ.
        EXPECT_EQ(r.rows, QString::fromUtf8(q.rows)) << q.sql << "\n" << sql.toStdString();
    }
}

} // namespace northwind
