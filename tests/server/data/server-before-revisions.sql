PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE account (
  userid          INTEGER PRIMARY KEY AUTOINCREMENT,
  kind            INTEGER NOT NULL,
  nickname        TEXT NOT NULL DEFAULT '',
  avatar          TEXT NOT NULL DEFAULT '',
  email           TEXT NOT NULL DEFAULT '',
  google_id       TEXT,
  level           INTEGER NOT NULL DEFAULT 0,
  last_login_time INTEGER NOT NULL DEFAULT 0,
  appkey          TEXT NOT NULL DEFAULT '',
  uuid            TEXT NOT NULL DEFAULT '',
  accesstoken     TEXT NOT NULL UNIQUE,
  expires         INTEGER NOT NULL,
  drivers         TEXT NOT NULL DEFAULT '',
  version         TEXT NOT NULL DEFAULT '',
  platformOS      TEXT NOT NULL DEFAULT ''
);
INSERT INTO account VALUES(1,1,'Guest1','','',NULL,7,1798977230,'mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3','fixture-device-1','04ef1c6d83b1c2ed4083b42e6cf78bc6',1801569230,'android','.1','V1938CT');
INSERT INTO account VALUES(2,1,'Guest2','','',NULL,1,1798977230,'mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3','fixture-device-2','67768581c002cad8cd2d9e8bd103f360',1801569230,'android','.1','V1938CT');
INSERT INTO account VALUES(3,2,'Ann','','ann@example.org','fixture-google-1',9,1798977230,'mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3','fixture-device-2','b5a77edab696283d3bfaad9fd47c7cef',1801569230,'android','.1','V1938CT');
INSERT INTO account VALUES(4,1,'Guest4','','',NULL,0,1798977230,'mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3','fixture-device-3','395cf432609cf369057c22341601ea70',1801569230,'android','.1','V1938CT');
CREATE TABLE account_link (
  owner  INTEGER NOT NULL,
  linked INTEGER NOT NULL,
  PRIMARY KEY (owner, linked)
);
INSERT INTO account_link VALUES(3,1);
INSERT INTO account_link VALUES(3,2);
CREATE TABLE progress (
  userid    INTEGER NOT NULL,
  module_id INTEGER NOT NULL,
  scene     TEXT NOT NULL,
  updated   INTEGER NOT NULL,
  PRIMARY KEY (userid, module_id)
);
INSERT INTO progress VALUES(1,1,'{"gold":320,"star":14,"level":7,"life":5}',1798977230);
INSERT INTO progress VALUES(2,1,'{"gold":40,"star":2,"level":1}',1798977230);
INSERT INTO progress VALUES(2,3,'{"playerdata":{"gold":9},"sceneData":{"cloudid":2}}',1798977230);
INSERT INTO progress VALUES(3,1,'{"gold":500,"star":20,"level":9}',1798977230);
DELETE FROM sqlite_sequence;
INSERT INTO sqlite_sequence VALUES('account',4);
CREATE UNIQUE INDEX account_guest_uuid ON account(uuid) WHERE kind = 1;
CREATE UNIQUE INDEX account_google_id ON account(google_id) WHERE kind = 2;
COMMIT;
