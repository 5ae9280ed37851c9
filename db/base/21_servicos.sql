-- Base schema: Ordens de servico (tabelas anteriores ao script).
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE OS_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  DATA_INICIO                  DATE,
  DATA_TERMINO                 DATE,
  DISCRIMINACAO                VARCHAR(50),
  FK_EMPRESA                   INTEGER,
  FK_FUNCIONARIO               INTEGER,
  FK_OS_MASTER                 INTEGER,
  FK_PRODUTO                   INTEGER,
  FK_USUARIO                   INTEGER,
  HORA_INICIO                  TIME,
  HORA_TERMINO                 TIME,
  NOME                         VARCHAR(50),
  PRECO                        NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  SITUACAO                     CHAR(1),
  TIPO                         CHAR(1),
  TOTAL                        NUMERIC(15,2),
  CONSTRAINT PK_OS_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE OS_IMAGEM (
  CAMINHO                      VARCHAR(255),
  FK_OS_MASTER                 INTEGER,
  ITEM                         SMALLINT
);

CREATE TABLE OS_MASTER (
  CODIGO                       INTEGER NOT NULL,
  ANO                          INTEGER,
  CIDADE                       VARCHAR(45),
  DATA_EMISSAO                 DATE,
  DATA_ENTREGA                 DATE,
  DATA_INICIO                  DATE,
  DATA_TERMINO                 DATE,
  DESCRICAO                    VARCHAR(100),
  DESC_PERC_PECAS              VARCHAR(60),
  DESC_PERC_SERVICOS           VARCHAR(60),
  DOCUMENTO                    VARCHAR(20),
  FK_ATENDENDE                 INTEGER,
  FK_CLIENTE                   INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  FONE1                        VARCHAR(14),
  HORA_ENTREGA                 TIME,
  HORA_INICIO                  TIME,
  HORA_TERMINO                 TIME,
  KM                           VARCHAR(60),
  LAUDO                        BLOB SUB_TYPE TEXT,
  MARCA                        VARCHAR(40),
  MODELO                       VARCHAR(10),
  NOME                         VARCHAR(50),
  NUMERO_SERIE                 VARCHAR(200),
  OBSERVACOES                  BLOB SUB_TYPE TEXT,
  PLACA                        VARCHAR(7),
  PREVISAO_ENTREGA             VARCHAR(60),
  PROBLEMA                     BLOB SUB_TYPE TEXT,
  RAZAO                        VARCHAR(50),
  SITUACAO                     CHAR(1),
  SUBTOTAL                     NUMERIC(18,2),
  SUBTOTAL_PECAS               NUMERIC(15,2),
  SUBTOTAL_SERVICOS            NUMERIC(15,2),
  TOTAL_GERAL                  NUMERIC(15,2),
  TOTAL_PRODUTOS               NUMERIC(15,2),
  TOTAL_SERVICOS               NUMERIC(15,2),
  VL_DESC_PECAS                NUMERIC(15,2),
  VL_DESC_SERVICOS             NUMERIC(15,2),
  CONSTRAINT PK_OS_MASTER PRIMARY KEY (CODIGO)
);
