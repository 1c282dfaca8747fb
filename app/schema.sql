-- Every table the program keeps, in the column order the program reads and
-- writes by position. The database module creates a missing table from its
-- statement here when it opens a database; existing tables are left as they are.
-- Ids that the database assigns never come back (AUTOINCREMENT); ids that the
-- program assigns as max(id) + 1 are primary keys, so two rows never share one,
-- and the largest one given is kept in `assignedids`, so none comes back.
-- Numbers are REAL (measured values) or INTEGER (ids, counters, positions);
-- dates and times are text ("dd.mm.yyyy", "hh:nn[:ss]").

-- Results: one row per stored result.
CREATE TABLE IF NOT EXISTS data (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Job TEXT,
    Curve TEXT,
    Nr INTEGER,
    Dotarea REAL,
    Lines REAL,
    Dotsize REAL,
    Dotdiameter REAL,
    Edge REAL,
    Dotvoid REAL,
    Mottle REAL,
    Linewidth REAL,
    Reserve1 TEXT,
    Reserve2 TEXT,
    Reserve3 TEXT,
    PlateType TEXT,
    ActDate TEXT,
    ActTime TEXT,
    Operator TEXT,
    Comment TEXT,
    Device TEXT,
    Serial TEXT,
    ActVersion TEXT,
    SettingsId TEXT,
    JobId INTEGER,
    CurveId INTEGER,
    MeasId INTEGER,
    ImgId TEXT,
    Measdate TEXT,
    Meastime TEXT,
    Ppi INTEGER,
    PlateTypeId SMALLINT
);

-- Jobs.
CREATE TABLE IF NOT EXISTS orders (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Orderno TEXT,
    Name TEXT,
    Qavdate TEXT,
    Customer TEXT,
    Operator TEXT,
    Press TEXT,
    Ink TEXT,
    Substrate TEXT,
    Emulsion TEXT,
    Material TEXT,
    Thickness TEXT,
    Planarity TEXT,
    Resolution TEXT,
    Laser TEXT,
    Lams TEXT,
    Ruling TEXT,
    Imager TEXT,
    MainExp TEXT,
    BackExp TEXT,
    Washout TEXT,
    Drying TEXT,
    PostExp TEXT,
    Developer TEXT,
    Finishing TEXT,
    Comment VARCHAR(160)
);

-- Value lists: curve colours (1), picture counter (2), operators and job parameters (2005..2024).
CREATE TABLE IF NOT EXISTS parameters (
    combonr INTEGER,
    nr INTEGER,
    text TEXT
);

-- Customers (on the customer connection, which may be shared with the sibling product).
CREATE TABLE IF NOT EXISTS customer (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    Nr TEXT,
    Company TEXT,
    Contact TEXT,
    Address TEXT,
    Zip TEXT,
    City TEXT,
    Country TEXT,
    State TEXT,
    Phone TEXT,
    Mobile TEXT,
    Fax TEXT,
    Email TEXT,
    Comment TEXT,
    Qavdate TEXT
);

-- Reference curves and their points.
CREATE TABLE IF NOT EXISTS curve (
    id INTEGER PRIMARY KEY,
    name TEXT,
    orderid INTEGER
);

CREATE TABLE IF NOT EXISTS curved (
    curveid INTEGER,
    nr INTEGER,
    pos INTEGER,
    ref REAL,
    tolp REAL,
    toln REAL,
    orderid INTEGER
);

-- Measurement series; Comment and Operator keep their places so that the
-- curve report finds the operator at position 5 (it stays empty).
CREATE TABLE IF NOT EXISTS measure (
    id INTEGER PRIMARY KEY,
    qavdate TEXT,
    qavtime TEXT,
    orderid INTEGER,
    Comment TEXT,
    Operator TEXT
);

CREATE TABLE IF NOT EXISTS curvem (
    curveid INTEGER,
    nr INTEGER,
    pos INTEGER,
    ref REAL,
    tolp REAL,
    toln REAL,
    val REAL,
    measid INTEGER,
    orderid INTEGER
);

-- Target checks and their patches.
CREATE TABLE IF NOT EXISTS Targetmeas (
    id INTEGER PRIMARY KEY,
    qavdate TEXT,
    qavtime TEXT,
    Operator TEXT,
    Deviceserial TEXT,
    Targetserial TEXT,
    ActVersion TEXT,
    Status TEXT,
    Device TEXT
);

CREATE TABLE IF NOT EXISTS Targetdata (
    Id INTEGER PRIMARY KEY AUTOINCREMENT,
    nr INTEGER,
    ref REAL,
    tolp REAL,
    toln REAL,
    val REAL,
    lines REAL,
    dotsize REAL,
    dotdiam REAL,
    measdate TEXT,
    meastime TEXT,
    measid INTEGER,
    ImgId TEXT
);

-- The largest id the program gave to a row of a table whose ids it assigns
-- itself (measure, curve, Targetmeas).
CREATE TABLE IF NOT EXISTS assignedids (
    tablename TEXT PRIMARY KEY,
    lastid INTEGER
);
