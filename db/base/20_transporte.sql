-- Base schema: CT-e, MDF-e e veiculos.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE CIDADE (
  CODIGO                       INTEGER NOT NULL,
  CODUF                        INTEGER,
  COD_IBGE                     VARCHAR(7),
  DESCRICAO                    VARCHAR(100),
  UF                           CHAR(2),
  CONSTRAINT PK_CIDADE PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_CARTA (
  CODIGO                       INTEGER NOT NULL,
  CAMPO                        VARCHAR(50),
  CORRECAO                     BLOB SUB_TYPE TEXT,
  DATA                         DATE,
  FK_CTE                       INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  GRUPO                        VARCHAR(50),
  SEQUENCIA                    INTEGER,
  VALOR                        VARCHAR(100),
  CONSTRAINT PK_CTE_CARTA PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_DESTINATARIO (
  CODIGO                       INTEGER NOT NULL,
  CNPJ                         VARCHAR(20),
  ID_CIDADE                    INTEGER,
  CONSTRAINT PK_CTE_DESTINATARIO PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  CHAVE                        VARCHAR(44),
  DESCRICAO                    VARCHAR(100),
  FK_CTE_MASTER                INTEGER,
  FK_DESTINATARIO              INTEGER,
  NUMERO                       INTEGER,
  PRECO                        NUMERIC(15,2),
  QTD                          NUMERIC(15,3),
  TOTAL                        NUMERIC(15,2),
  UNIDADE                      VARCHAR(3),
  CONSTRAINT PK_CTE_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_MASTER (
  CODIGO                       INTEGER NOT NULL,
  ALIQUOTA_ICMS                NUMERIC(9,4),
  BASE_ICMS                    NUMERIC(18,2),
  CFOP                         INTEGER,
  CHAVE                        VARCHAR(50),
  CHAVE_REFERENCIADA           VARCHAR(44),
  CNPJ_SEGURADORA              VARCHAR(20),
  CODMUNENVIO                  INTEGER,
  CODMUNFIM                    INTEGER,
  CODMUNINI                    INTEGER,
  CST_ICMS                     VARCHAR(3),
  DATA                         DATE,
  DATA_ENTREGA                 DATE,
  DESCRICAOSERVICO             VARCHAR(120),
  DOCUMENTO                    VARCHAR(1),
  FINALIDADE                   INTEGER,
  FKEMPRESA                    INTEGER,
  FKTOMADOR                    INTEGER,
  FKTRANSPORTADOR              INTEGER,
  FK_DESTINATARIO              INTEGER,
  FK_REMETENTE                 INTEGER,
  FK_VEICULO                   VARCHAR(7),
  HORA                         TIME,
  METRAGEM                     VARCHAR(3),
  MINICIPIOFIM                 VARCHAR(40),
  MODELO                       INTEGER,
  MUNICIPIOENVIO               VARCHAR(40),
  MUNICIPIOINI                 VARCHAR(40),
  NAPOLICE                     VARCHAR(20),
  NAVERBACAO                   VARCHAR(20),
  NROREGESTADUAL               VARCHAR(20),
  NUMERO                       INTEGER,
  OBS_CONTRIBUINTE             BLOB SUB_TYPE TEXT,
  OBS_FISCO                    BLOB SUB_TYPE TEXT,
  OUTROS_TRIBUTOS              NUMERIC(15,2),
  PESOB                        NUMERIC(15,3),
  PESOL                        NUMERIC(15,3),
  PROTOCOLO                    VARCHAR(20),
  QTD                          NUMERIC(15,3),
  RECEBIDO                     NUMERIC(15,2),
  RESPSEG                      INTEGER,
  SERIE                        INTEGER,
  SITUACAO                     VARCHAR(1),
  TAF                          VARCHAR(20),
  TIPO                         VARCHAR(10),
  TIPOSERVICO                  INTEGER,
  TOMADOR                      VARCHAR(15),
  TOTAL                        NUMERIC(15,2),
  UFENVIO                      VARCHAR(2),
  UFFIM                        VARCHAR(2),
  UFINI                        VARCHAR(2),
  VALOR_CARGA                  NUMERIC(15,2),
  VALOR_ICMS                   NUMERIC(18,2),
  VALOR_SERVICO                NUMERIC(15,2),
  VCLSS                        VARCHAR(60),
  VCOFINS                      NUMERIC(15,2),
  VINSS                        VARCHAR(60),
  VIR                          VARCHAR(60),
  VPIS                         NUMERIC(15,2),
  VTOTTIRB                     VARCHAR(60),
  XML                          BLOB SUB_TYPE TEXT,
  XSEG                         VARCHAR(50),
  CONSTRAINT PK_CTE_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_REMETENTE (
  CODIGO                       INTEGER NOT NULL,
  ATIVO                        INTEGER,
  BAIRRO                       VARCHAR(35),
  CEP                          VARCHAR(8),
  CIDADE                       VARCHAR(35),
  CNPJ                         VARCHAR(20),
  CONTRIBUINTE                 VARCHAR(1),
  ENDERECO                     VARCHAR(50),
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  FONE                         VARCHAR(12),
  ID_CIDADE                    INTEGER,
  IE                           VARCHAR(20),
  NOME                         VARCHAR(50),
  NUMERO                       VARCHAR(10),
  PESSOA                       VARCHAR(10),
  UF                           VARCHAR(2),
  CONSTRAINT PK_CTE_REMETENTE PRIMARY KEY (CODIGO)
);

CREATE TABLE CTE_SEGURADORA (
  CODIGO                       INTEGER NOT NULL,
  APOLICE                      VARCHAR(100),
  AVERBACAO                    VARCHAR(100),
  CNPJ                         VARCHAR(20),
  FK_CTE                       INTEGER,
  NOME                         VARCHAR(100),
  RESPONSAVEL                  VARCHAR(100),
  VALOR_SEGURADO               NUMERIC(18,2),
  CONSTRAINT PK_CTE_SEGURADORA PRIMARY KEY (CODIGO)
);

CREATE TABLE MDFE_AVERBACAO (
  CODIGO                       INTEGER NOT NULL,
  AVERBACAO                    VARCHAR(100),
  FK_MDFE_SEGURADORA           INTEGER,
  CONSTRAINT PK_MDFE_AVERBACAO PRIMARY KEY (CODIGO)
);

CREATE TABLE MDFE_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  CHAVE                        VARCHAR(45),
  FK_DESTINATARIO              INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_MDFE_MASTER               INTEGER,
  FK_USUARIO                   INTEGER,
  NUMERO                       INTEGER,
  PESO                         NUMERIC(18,3),
  VALOR                        NUMERIC(18,2),
  CONSTRAINT PK_MDFE_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE MDFE_ENCERRAR (
  CHAVE                        VARCHAR(44),
  FK_EMPRESA                   INTEGER,
  PROTOCOLO                    VARCHAR(20),
  SITUACAO                     CHAR(1)
);

CREATE TABLE MDFE_MASTER (
  CODIGO                       INTEGER NOT NULL,
  CARGA_PROPRIA                CHAR(1),
  CHAVE                        VARCHAR(45),
  CNPJ_RESPONSAVEL             VARCHAR(18),
  COD_BARRA                    VARCHAR(14),
  CPF_SEGURADORA               VARCHAR(18),
  DATA                         DATE,
  DATA_EMISSAO                 DATE,
  FK_EMPRESA                   SMALLINT,
  FK_MOTORISTA                 INTEGER,
  FK_TRANSPORTADOR             INTEGER,
  ID_DESTINO                   INTEGER,
  ID_MUNICIPIO                 VARCHAR(10),
  ID_ORIGEM                    INTEGER,
  INFADFISCO                   BLOB SUB_TYPE TEXT,
  INFCPL                       BLOB SUB_TYPE TEXT,
  NCM                          VARCHAR(8),
  NOME_SEGURADORA              VARCHAR(50),
  NUMEROAVERBACAO              VARCHAR(50),
  NUMERO_APOLICE               VARCHAR(60),
  NUMERO_AVERBACAO             VARCHAR(30),
  NUMERO_MDFE                  INTEGER,
  PLACA                        VARCHAR(7),
  PRODUTO_PREDOMINANTE         VARCHAR(100),
  PROTOCOLO                    VARCHAR(30),
  QTD_CARGA                    NUMERIC(18,3),
  QTD_CTE                      INTEGER,
  RESP_SEGURO                  NUMERIC(18,2),
  SERIE                        INTEGER,
  SITUACAO                     CHAR(1),
  TIPO                         VARCHAR(10),
  TIPO_CARGA                   INTEGER,
  TIPO_MDFE                    VARCHAR(10),
  UF_FIM                       CHAR(2),
  UF_INICIO                    CHAR(2),
  UNIDADE_CARGA                VARCHAR(2),
  VALOR_CARGA                  NUMERIC(18,2),
  XML                          BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_MDFE_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE MDFE_PERCURSO (
  CODIGO                       INTEGER NOT NULL,
  FK_MDFE_MASTER               INTEGER,
  UF                           VARCHAR(2),
  CONSTRAINT PK_MDFE_PERCURSO PRIMARY KEY (CODIGO)
);

CREATE TABLE MDFE_SEGURADORA (
  CODIGO                       INTEGER NOT NULL,
  APOLICE                      VARCHAR(100),
  AVERBACAO                    VARCHAR(100),
  CNPJ                         VARCHAR(20),
  FK_MDFE                      INTEGER,
  NOME                         VARCHAR(100),
  RESPONSAVEL                  VARCHAR(100),
  VALOR_SEGURADO               NUMERIC(15,2),
  CONSTRAINT PK_MDFE_SEGURADORA PRIMARY KEY (CODIGO)
);

CREATE TABLE TOMADOR (
  CODIGO                       INTEGER NOT NULL,
  BAIRRO                       VARCHAR(35),
  CEP                          VARCHAR(8),
  CNPJ                         VARCHAR(20),
  CODMUN                       INTEGER,
  ENDERECO                     VARCHAR(50),
  FANTASIA                     VARCHAR(50),
  FKEMPRESA                    INTEGER,
  FONE                         VARCHAR(14),
  IE                           VARCHAR(20),
  MUNICIPIO                    VARCHAR(40),
  NUMERO                       VARCHAR(10),
  RAZAO                        VARCHAR(50),
  TIPO                         VARCHAR(10),
  UF                           VARCHAR(2),
  CONSTRAINT PK_TOMADOR PRIMARY KEY (CODIGO)
);

CREATE TABLE VEICULOS_CAVALO (
  ATIVO                        CHAR(1),
  CARROCERIA                   INTEGER,
  DESCRICAO                    VARCHAR(30),
  MUNICIPIO                    VARCHAR(40),
  PESO                         NUMERIC(18,3),
  PLACA                        VARCHAR(7),
  RENAVAM                      VARCHAR(13),
  RNTC                         VARCHAR(8),
  TARA                         NUMERIC(18,3),
  TIPO                         INTEGER,
  UF                           CHAR(2)
);

CREATE TABLE VEICULOS_REBOQUE (
  CODIGO                       INTEGER NOT NULL,
  CARROCERIA                   INTEGER,
  MUNICIPIO                    VARCHAR(40),
  PESO                         NUMERIC(18,3),
  PLACA                        VARCHAR(7),
  PLACA_CAVALO                 VARCHAR(7),
  RENAVAM                      VARCHAR(10),
  RNTC                         VARCHAR(8),
  TARA                         NUMERIC(18,3),
  TIPO                         INTEGER,
  UF                           CHAR(2),
  CONSTRAINT PK_VEICULOS_REBOQUE PRIMARY KEY (CODIGO)
);
