-- Base schema: Relatorios.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE CURVA_ABC (
  CURVA                        VARCHAR(1),
  FKEMPRESA                    INTEGER,
  ID_PRODUTO                   INTEGER,
  PERCENTUAL                   NUMERIC(15,2),
  QTD                          NUMERIC(15,2),
  TOTAL                        NUMERIC(15,2)
);
