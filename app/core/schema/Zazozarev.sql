-- Tables of the machine database "<program directory>/database/Zazozarev.db".
-- The program creates no table; apply this once to a new file:
--   sqlite3 <program directory>/database/Zazozarev.db < Zazozarev.sql
-- Applying it again to an existing file changes nothing.

-- Sheets taken from the paper stack of the separation table since the last
-- reset. The program reads the last row and writes every row, so it keeps
-- exactly one.
CREATE TABLE IF NOT EXISTS PaperManage (
    paperCount INTEGER NOT NULL DEFAULT 0
);
INSERT INTO PaperManage (paperCount)
    SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM PaperManage);

-- Wafers recorded inside the machine: cassette slot (from 1), position
-- (the robot's station numbers) and wafer kind (0 iron ring, 1 bare). The
-- program reads the columns by position, so their order matters.
CREATE TABLE IF NOT EXISTS WaferPos (
    slot INTEGER NOT NULL,
    waferPos INTEGER NOT NULL,
    cassType INTEGER NOT NULL
);
