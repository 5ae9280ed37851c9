-- Base schema: Pre-venda.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE PRE_VENDA_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  FK_QUARVEL                   INTEGER,
  ID_PRODUTO                   INTEGER,
  ITEM                         SMALLINT,
  PRECO                        NUMERIC(18,2),
  PRODUTO                      VARCHAR(100),
  PVDESCONTO                   NUMERIC(18,2),
  QTD                          NUMERIC(15,3),
  SITUACAO                     CHAR(1),
  SUBTOTAL                     NUMERIC(18,2),
  TOTAL                        NUMERIC(18,2),
  UNIDADE                      VARCHAR(3),
  VALOR_ITEM                   NUMERIC(18,2),
  VDESCONTO                    NUMERIC(18,2),
  CONSTRAINT PK_PRE_VENDA_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE PRE_VENDA_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DATA_EMISSAO                 DATE,
  DESCONTO                     NUMERIC(18,2),
  FKEMPRESA                    INTEGER,
  FK_USUARIO                   INTEGER,
  FK_VENDEDOR                  INTEGER,
  ID_CLIENTE                   INTEGER,
  OBSERVACOES                  VARCHAR(250),
  PERCENTUAL                   NUMERIC(9,4),
  SITUACAO                     CHAR(1),
  SUBTOTAL                     NUMERIC(18,2),
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_PRE_VENDA_MASTER PRIMARY KEY (CODIGO)
);
