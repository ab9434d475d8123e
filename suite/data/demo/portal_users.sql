-- The company portal's users (served by the portal's user service kvportal), added as a step of
-- its own so that databases seeded before them receive them too.
CREATE TABLE IF NOT EXISTS KVTPU(
    PU001 TEXT PRIMARY KEY,          -- portal user id
    PU002 TEXT NOT NULL,             -- name
    PU003 TEXT NOT NULL DEFAULT '',  -- mobile
    PU004 TEXT NOT NULL DEFAULT '',  -- e-mail
    PU005 TEXT NOT NULL DEFAULT ''   -- company (organization) code
);
INSERT OR IGNORE INTO KVTPU(PU001, PU002, PU003, PU004, PU005) VALUES
    ('P0001', '周立波', '13700000001', 'zhoulb@portal.example.com', 'DAZudo60'),
    ('P0002', '吴晓红', '13700000002', 'wuxh@portal.example.com', 'DAZudo60'),
    ('P0003', '孙海 & "Sea"', '13700000003', 'sunh@portal.example.com', 'DAZudo60'),
    ('P0101', '郑其他', '13700000101', 'zhengqt@portal.example.com', 'OTHER01');
