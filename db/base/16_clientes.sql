-- Base schema: Pessoas, orcamentos, devolucoes.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE DEVOLUCAO_COMPRA_D (
  CODIGO                       INTEGER NOT NULL,
  FK_COMPRA_ITEM               INTEGER,
  FK_DEVOLUCAO_COMPRA_M        INTEGER,
  ID_PRODUTO                   INTEGER,
  PRECO                        NUMERIC(18,2),
  QTD_COMPRADA                 NUMERIC(18,3),
  QTD_DEVOLVIDA                NUMERIC(18,3),
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_DEVOLUCAO_COMPRA_D PRIMARY KEY (CODIGO)
);

CREATE TABLE DEVOLUCAO_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  FK_DEVOLUCAO                 INTEGER,
  FK_DEVOLUCAO_ITEM            INTEGER,
  FK_PRODUTO                   INTEGER,
  ITEM                         INTEGER,
  PRECO                        NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  QTD_DEVOLVIDA                NUMERIC(15,3),
  QTD_VENDIDA                  NUMERIC(18,3),
  TOTAL                        NUMERIC(18,5),
  CONSTRAINT PK_DEVOLUCAO_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE DEVOLUCAO_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DATA                         DATE,
  FKEMPRESA                    INTEGER,
  FK_CLIENTE                   INTEGER,
  FK_VENDA                     INTEGER,
  FK_VENDEDOR                  INTEGER,
  OBS                          VARCHAR(50),
  SITUACAO                     CHAR(1),
  TIPO_DEVOLUCAO               VARCHAR(16),
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_DEVOLUCAO_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE DEVOLUCA_COMPRA_M (
  CODIGO                       INTEGER NOT NULL,
  DATA                         DATE,
  FK_COMPRA_ITEM               INTEGER,
  FK_DEVOLUCAO_COMPRA_M        INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_FORNECEDOR                INTEGER,
  FK_USUARIO                   INTEGER,
  ID_PRODUTO                   INTEGER,
  NUMERO_COMPRA                INTEGER,
  OBSERVACAO                   VARCHAR(100),
  PRECO                        NUMERIC(18,2),
  QTD_COMPRADA                 NUMERIC(18,3),
  QTD_DEVOLVIDA                NUMERIC(15,3),
  SITUACAO                     CHAR(1),
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_DEVOLUCA_COMPRA_M PRIMARY KEY (CODIGO)
);

CREATE TABLE ENTREGADOR (
  CODIGO                       INTEGER NOT NULL,
  NOME                         VARCHAR(50),
  CONSTRAINT PK_ENTREGADOR PRIMARY KEY (CODIGO)
);

CREATE TABLE MESAS (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(50),
  FK_EMPRESA                   INTEGER,
  FK_VENDA                     INTEGER,
  INICIO                       TIME,
  NOME                         VARCHAR(25),
  SITUACAO                     CHAR(1),
  TEMPO                        TIME,
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_MESAS PRIMARY KEY (CODIGO)
);

CREATE TABLE ORCAMENTO (
  CODIGO                       INTEGER NOT NULL,
  ANO                          INTEGER,
  BAIRRO                       VARCHAR(35),
  CELULAR                      VARCHAR(13),
  CEP                          VARCHAR(8),
  CHASSI                       VARCHAR(60),
  CIDADE                       VARCHAR(45),
  CIDADE_VEIC                  VARCHAR(100),
  CLIENTE                      VARCHAR(50),
  CNPJ                         VARCHAR(20),
  CODIGO_WEB                   INTEGER,
  COR                          VARCHAR(70),
  DATA                         DATE,
  DESCONTO                     NUMERIC(18,2),
  ENDERECO                     VARCHAR(50),
  ENVIO_WHATS_STATUS           INTEGER,
  FKEMPRESA                    INTEGER,
  FKVENDEDOR                   INTEGER,
  FK_CLIENTE                   INTEGER,
  FK_FPG                       INTEGER,
  FK_TRANSP                    INTEGER,
  FORMA_PAGAMENTO              VARCHAR(60),
  FOTO                         BLOB SUB_TYPE 0,
  MARCA                        VARCHAR(40),
  MODELO                       VARCHAR(10),
  NCONTROLE                    INTEGER,
  NUMERO                       VARCHAR(10),
  NUMERO_WHATSAPP              VARCHAR(20),
  OBS                          BLOB SUB_TYPE TEXT,
  PATH_PDF_WHATS               VARCHAR(255),
  PDF                          BLOB SUB_TYPE 0,
  PERCENTUAL                   NUMERIC(18,2),
  PLACA                        VARCHAR(7),
  SITUACAO                     CHAR(1),
  SUBTOTAL                     NUMERIC(18,2),
  TELEFONE                     VARCHAR(13),
  TIPO                         CHAR(1),
  TOTAL                        NUMERIC(18,2),
  UF                           VARCHAR(2),
  VALIDADE                     SMALLINT,
  CONSTRAINT PK_ORCAMENTO PRIMARY KEY (CODIGO)
);

CREATE TABLE ORCAMENTO_ITEM (
  CODIGO                       INTEGER NOT NULL,
  DATA_RETORNO                 DATE,
  DESCONTO                     NUMERIC(18,2),
  DESCRICAO                    VARCHAR(100),
  EXCLUIR                      VARCHAR(55),
  FK_ORCAMENTO                 INTEGER,
  FK_PRODUTO                   INTEGER,
  ITEM                         SMALLINT,
  PRECO                        NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  TOTAL                        NUMERIC(18,2),
  TOTAL_C_DESCONTO             NUMERIC(18,2),
  CONSTRAINT PK_ORCAMENTO_ITEM PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA (
  CODIGO                       INTEGER NOT NULL,
  ADM                          CHAR(1),
  ATENDENTE                    CHAR(1),
  ATIVO                        CHAR(1),
  AUTORIZ1                     VARCHAR(30),
  BAIRRO                       VARCHAR(35),
  CCF                          CHAR(1),
  CELULAR1                     VARCHAR(14),
  CELULAR2                     VARCHAR(14),
  CEP                          VARCHAR(8),
  CHEQUE                       CHAR(1),
  CLI                          CHAR(1),
  CNPJ                         VARCHAR(20),
  CODIGO_WEB                   INTEGER,
  CODMUN                       INTEGER,
  COMPLEMENTO                  VARCHAR(40),
  DIA_PGTO                     INTEGER,
  DT_CADASTRO                  DATE,
  DT_NASC                      DATE,
  ECIVIL                       VARCHAR(10),
  EMAIL1                       VARCHAR(60),
  EMPRESA                      SMALLINT,
  ENDERECO                     VARCHAR(50),
  FAB                          CHAR(1),
  FANTASIA                     VARCHAR(50),
  FATURA                       CHAR(1),
  FONE1                        VARCHAR(14),
  FONE2                        VARCHAR(14),
  FORN                         CHAR(1),
  FOTO                         BLOB SUB_TYPE 0,
  FUN                          CHAR(1),
  GOVERNAMENTAL                CHAR(1),
  IE                           VARCHAR(20),
  ISENTO                       VARCHAR(1),
  LIMITE                       NUMERIC(18,2),
  MAE                          VARCHAR(50),
  MUNICIPIO                    VARCHAR(35),
  NUMERO                       VARCHAR(10),
  OBS                          BLOB SUB_TYPE TEXT,
  PAI                          VARCHAR(50),
  PARC                         CHAR(1),
  RAZAO                        VARCHAR(100),
  REFERENCIA                   INTEGER,
  REGIME_TRIBUTARIO            VARCHAR(10),
  SALARIO                      NUMERIC(18,2),
  SEXO                         VARCHAR(10),
  SPC                          CHAR(1),
  TECNICO                      CHAR(1),
  TIPO                         VARCHAR(10),
  TIPO_RECEBIMENTO             VARCHAR(20),
  TRAN                         CHAR(1),
  UF                           VARCHAR(2),
  WHATSAPP                     VARCHAR(14),
  CONSTRAINT PK_PESSOA PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA_CONTATO (
  CODIGO                       INTEGER NOT NULL,
  DATA_HORA                    TIMESTAMP,
  DATA_RETORNO                 DATE,
  FK_EMPRESA                   INTEGER,
  FK_PESSOA                    INTEGER,
  FK_USUARIO                   INTEGER,
  MOTIVO                       BLOB SUB_TYPE TEXT,
  TITULO                       VARCHAR(200),
  CONSTRAINT PK_PESSOA_CONTATO PRIMARY KEY (CODIGO)
);

CREATE TABLE TAM_ESPECIAL (
  COR_PREF                     VARCHAR(25),
  FKCLIENTE                    INTEGER,
  MODELO_PREF                  VARCHAR(30),
  OBSERVACAO                   VARCHAR(200),
  TAMANHO                      VARCHAR(10)
);

CREATE TABLE VENDEDORES (
  CODIGO                       INTEGER NOT NULL,
  ABRIL                        VARCHAR(60),
  AGOSTO                       VARCHAR(60),
  ATIVO                        CHAR(1),
  CMA                          NUMERIC(18,2),
  CMP                          NUMERIC(18,2),
  DEZEMBRO                     CHAR(1),
  EMPRESA                      INTEGER,
  FEVEREIRO                    VARCHAR(60),
  FLAG                         VARCHAR(1),
  JANEIRO                      CHAR(1),
  JULHO                        VARCHAR(60),
  JUNHO                        VARCHAR(60),
  MAIO                         VARCHAR(60),
  MARCO                        VARCHAR(60),
  NOME                         VARCHAR(40),
  NOVEMBRO                     VARCHAR(60),
  OUTUBRO                      VARCHAR(60),
  SENHA                        CHAR(1),
  SETEMBRO                     VARCHAR(60),
  CONSTRAINT PK_VENDEDORES PRIMARY KEY (CODIGO)
);
