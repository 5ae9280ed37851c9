-- Base schema: Tabelas fiscais e arquivos SPED.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE CFOP (
  CODIGO                       INTEGER NOT NULL,
  ATIVO                        VARCHAR(1),
  DESCRICAO                    VARCHAR(150),
  MOV_ES                       VARCHAR(1),
  OPERACAO                     VARCHAR(1),
  TIPO                         VARCHAR(1),
  CONSTRAINT PK_CFOP PRIMARY KEY (CODIGO)
);

CREATE TABLE CONTADOR (
  CODIGO                       INTEGER NOT NULL,
  BAIRRO                       VARCHAR(35),
  CEP                          VARCHAR(8),
  CNPJ                         VARCHAR(20),
  COD_MUN                      INTEGER,
  COMPLEMENTO                  VARCHAR(40),
  CPF                          VARCHAR(11),
  CRC                          VARCHAR(60),
  EMAIL                        VARCHAR(100),
  ENDERECO                     VARCHAR(50),
  FAX                          VARCHAR(20),
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  FONE                         VARCHAR(14),
  NOME                         VARCHAR(50),
  NUMERO                       VARCHAR(10),
  UF                           VARCHAR(2),
  CONSTRAINT PK_CONTADOR PRIMARY KEY (CODIGO)
);

CREATE TABLE CSOSN (
  CODIGO                       VARCHAR(3),
  DESCRICAO                    VARCHAR(100)
);

CREATE TABLE CST_ICMS (
  CODIGO                       VARCHAR(3),
  DESCRICAO                    VARCHAR(100)
);

CREATE TABLE CST_IPI (
  CODIGO                       VARCHAR(2),
  DESCRICAO                    VARCHAR(80),
  TIPO                         VARCHAR(1)
);

CREATE TABLE CTS_PIS_COFINS (
  CODIGO                       VARCHAR(2),
  DESCRICAO                    VARCHAR(80),
  TIPO                         VARCHAR(1)
);

CREATE TABLE IBPT (
  CHAVE                        VARCHAR(12),
  CODIGO                       VARCHAR(30),
  DESCRICAO                    VARCHAR(255),
  ESTADUAL                     VARCHAR(11),
  EX                           VARCHAR(6),
  FONTE                        VARCHAR(30),
  IMPORTADOSFEDERAL            VARCHAR(19),
  MUNICIPAL                    VARCHAR(12),
  NACIONALFEDERAL              VARCHAR(18),
  TIPO                         VARCHAR(10),
  VERSAO                       VARCHAR(11),
  VIGENCIAFIM                  VARCHAR(13),
  VIGENCIAINICIO               VARCHAR(15)
);

CREATE TABLE NFSE_LCP (
  ATIVO                        VARCHAR(1),
  CODIGO                       VARCHAR(4),
  DESCRICAO                    VARCHAR(100)
);

CREATE TABLE SPED (
  CODIGO                       INTEGER NOT NULL,
  DATA_FIM                     DATE,
  DATA_INI                     DATE,
  DTEMISSAO                    DATE,
  FK_CONTADOR                  INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  RECIBO                       VARCHAR(60),
  REMESSA                      CHAR(1),
  SEMMOVIMENTO                 CHAR(1),
  CONSTRAINT PK_SPED PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_1601 (
  CODIGO                       INTEGER NOT NULL,
  COD_PART_IP                  VARCHAR(20),
  COD_PART_IT                  VARCHAR(60),
  FK_SPED                      INTEGER,
  TOT_ISS                      NUMERIC(15,2),
  TOT_OUTROS                   NUMERIC(15,2),
  TOT_VS                       NUMERIC(15,2),
  CONSTRAINT PK_SPED_1601 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_C100 (
  CODIGO                       INTEGER NOT NULL,
  CHV_NFE                      VARCHAR(50),
  COD_MOD                      VARCHAR(2),
  COD_SIT                      VARCHAR(2),
  DT_DOC                       DATE,
  DT_E_S                       DATE,
  FK_EMPRESA                   INTEGER,
  FK_PARTICIPANTES             INTEGER,
  FK_SPED                      INTEGER,
  FK_USUARIO                   INTEGER,
  IND_EMIT                     CHAR(1),
  IND_FRT                      CHAR(1),
  IND_OPER                     CHAR(1),
  IND_PGTO                     CHAR(1),
  NUM_DOC                      INTEGER,
  SER                          VARCHAR(2),
  TABELA                       VARCHAR(10),
  TABELA_CODIGO                INTEGER,
  VL_ABAT_NT                   NUMERIC(15,2),
  VL_BC_ICMS                   NUMERIC(15,2),
  VL_BC_ICMS_ST                NUMERIC(15,2),
  VL_COFINS                    NUMERIC(15,2),
  VL_COFINS_ST                 NUMERIC(15,2),
  VL_DESC                      NUMERIC(15,2),
  VL_DOC                       NUMERIC(15,2),
  VL_FRETE                     NUMERIC(15,2),
  VL_ICMS                      NUMERIC(15,2),
  VL_ICMS_ST                   NUMERIC(15,2),
  VL_IPI                       NUMERIC(15,2),
  VL_MERC                      NUMERIC(15,2),
  VL_OUT_DA                    NUMERIC(15,2),
  VL_PIS                       NUMERIC(15,2),
  VL_PIS_ST                    NUMERIC(15,2),
  VL_SEGURO                    NUMERIC(15,2),
  CONSTRAINT PK_SPED_C100 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_C170 (
  CODIGO                       INTEGER NOT NULL,
  ALIQ_COFINS_PERC             NUMERIC(9,4),
  ALIQ_COFINS_R                NUMERIC(9,4),
  ALIQ_ICM                     NUMERIC(9,4),
  ALIQ_IPI                     NUMERIC(18,2),
  ALIQ_PIS_PERC                NUMERIC(9,4),
  ALIQ_PIS_R                   NUMERIC(9,4),
  ALIQ_ST                      NUMERIC(9,4),
  CFOP                         VARCHAR(4),
  COD_CTA                      VARCHAR(10),
  COD_ENQ                      VARCHAR(10),
  COD_NAT                      VARCHAR(10),
  CST_COFINS                   VARCHAR(3),
  CST_ICMS                     VARCHAR(3),
  CST_IPI                      VARCHAR(3),
  CST_PIS                      VARCHAR(3),
  DESCRICAO                    VARCHAR(120),
  FK_C100                      INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_PRODUTO                   INTEGER,
  FK_UNIDADE                   INTEGER,
  FK_USUARIO                   INTEGER,
  IND_APUR                     CHAR(1),
  IND_MOV                      CHAR(1),
  QTD                          NUMERIC(18,3),
  QUANT_BC_COFINS              NUMERIC(15,3),
  QUANT_BC_PIS                 NUMERIC(15,3),
  VL_BC_COFINS                 NUMERIC(15,2),
  VL_BC_ICMS                   NUMERIC(15,2),
  VL_BC_ICMS_ST                NUMERIC(15,2),
  VL_BC_IPI                    NUMERIC(15,2),
  VL_BC_PIS                    NUMERIC(15,2),
  VL_COFINS                    NUMERIC(15,2),
  VL_DESC                      NUMERIC(15,2),
  VL_ICMS                      NUMERIC(15,2),
  VL_ICMS_ST                   NUMERIC(15,2),
  VL_IPI                       NUMERIC(15,2),
  VL_ITEM                      NUMERIC(15,6),
  VL_OPR                       NUMERIC(15,2),
  VL_PIS                       NUMERIC(15,2),
  CONSTRAINT PK_SPED_C170 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_C190 (
  CODIGO                       INTEGER NOT NULL,
  ALIQ_ICMS                    NUMERIC(18,2),
  COD_OBS                      VARCHAR(100),
  FK_C100                      INTEGER,
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  VL_BC_ICMS                   NUMERIC(15,2),
  VL_BC_ICMS_ST                NUMERIC(15,2),
  VL_ICMS                      NUMERIC(15,2),
  VL_ICMS_ST                   NUMERIC(15,2),
  VL_IPI                       NUMERIC(15,2),
  VL_OPR                       NUMERIC(15,2),
  VL_RED_BC                    NUMERIC(15,2),
  CONSTRAINT PK_SPED_C190 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_CONFIG (
  ADM_PADRAO_CARTAO_CRE        VARCHAR(60),
  ADM_PADRAO_CARTAO_DEB        VARCHAR(60),
  ADM_PADRAO_PIX               VARCHAR(60),
  ADM_PADRAO_VALE_ALI          VARCHAR(60),
  COD_INC_TRIB                 CHAR(1),
  COD_REGIME_TRIBUTARIO        CHAR(1),
  COD_TIPO_CONT                CHAR(1),
  CONFIG_1601                  CHAR(1),
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  IND_AER                      CHAR(1),
  IND_APRO_CRED                CHAR(1),
  IND_ATIV                     CHAR(1),
  IND_CART                     CHAR(1),
  IND_CCRF                     CHAR(1),
  IND_COMB                     CHAR(1),
  IND_EE                       CHAR(1),
  IND_EXP                      CHAR(1),
  IND_FORM                     CHAR(1),
  IND_PERFIL                   CHAR(1),
  IND_REG_CUM                  CHAR(1),
  IND_USINA                    CHAR(1),
  IND_VA                       CHAR(1),
  REGIME_TRIBUTARIO            VARCHAR(10)
);

CREATE TABLE SPED_H005 (
  CODIGO                       INTEGER NOT NULL,
  DT_INV                       DATE,
  DT_INVE                      DATE,
  FK_EMPRESA                   INTEGER,
  FK_SPED                      INTEGER,
  FK_USUARIO                   INTEGER,
  VL_INV                       NUMERIC(15,2),
  CONSTRAINT PK_SPED_H005 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_H010 (
  CODIGO                       INTEGER NOT NULL,
  BC_ICMS                      NUMERIC(15,2),
  COD_CTA                      VARCHAR(10),
  COD_PART                     INTEGER,
  CST_ICMS                     VARCHAR(3),
  FK_EMPRESA                   INTEGER,
  FK_H005                      INTEGER,
  FK_PRODUTO                   INTEGER,
  FK_UNIDADE                   INTEGER,
  FK_USUARIO                   INTEGER,
  IND_PROP                     CHAR(1),
  QTD                          NUMERIC(18,3),
  TXT_COMPL                    VARCHAR(100),
  VL_ICMS                      NUMERIC(15,2),
  VL_ITEM                      NUMERIC(15,2),
  VL_UNIT                      NUMERIC(15,2),
  CONSTRAINT PK_SPED_H010 PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_PARTICIPANTES (
  CODIGO                       INTEGER NOT NULL,
  BAIRRO                       VARCHAR(40),
  CNPJ                         VARCHAR(15),
  COD_MUN                      INTEGER,
  COD_PAIS                     VARCHAR(6),
  COD_PART                     VARCHAR(60),
  COMPLEMENTO                  VARCHAR(40),
  CPF                          VARCHAR(11),
  ENDERECO                     VARCHAR(50),
  FK_EMPRESA                   INTEGER,
  FK_SPED                      INTEGER,
  FK_USUARIO                   INTEGER,
  IE                           VARCHAR(20),
  NOME                         VARCHAR(50),
  NUMERO                       VARCHAR(10),
  CONSTRAINT PK_SPED_PARTICIPANTES PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_PRODUTOS (
  CODIGO                       INTEGER NOT NULL,
  ALIQ_ICMS                    NUMERIC(15,2),
  COD_BARRA                    VARCHAR(20),
  COD_NCM                      VARCHAR(10),
  DESCRICAO                    VARCHAR(120),
  FK_EMPRESA                   INTEGER,
  FK_PRODUTO                   INTEGER,
  FK_SPED                      INTEGER,
  FK_UNIDADE                   SMALLINT,
  FK_USUARIO                   INTEGER,
  TIPO_ITEM                    VARCHAR(20),
  CONSTRAINT PK_SPED_PRODUTOS PRIMARY KEY (CODIGO)
);

CREATE TABLE SPED_UNIDADE (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  FK_EMPRESA                   INTEGER,
  FK_SPED                      INTEGER,
  FK_USUARIO                   INTEGER,
  CONSTRAINT PK_SPED_UNIDADE PRIMARY KEY (CODIGO)
);

CREATE TABLE TABELA_ICMS (
  AC                           NUMERIC(18,2),
  AL                           NUMERIC(18,2),
  AM                           NUMERIC(18,2),
  AP                           NUMERIC(18,2),
  BA                           NUMERIC(18,2),
  CE                           NUMERIC(18,2),
  DF                           NUMERIC(18,2),
  ES                           NUMERIC(18,2),
  GO                           NUMERIC(18,2),
  MA                           NUMERIC(18,2),
  MG                           NUMERIC(18,2),
  MS                           NUMERIC(18,2),
  MT                           NUMERIC(18,2),
  ORIGEM                       VARCHAR(20),
  PA                           NUMERIC(18,2),
  PB                           NUMERIC(18,2),
  PE                           NUMERIC(18,2),
  PR                           NUMERIC(18,2),
  P_I                          NUMERIC(18,2),
  RJ                           NUMERIC(18,2),
  RN                           NUMERIC(18,2),
  RO                           NUMERIC(18,2),
  RR                           NUMERIC(18,2),
  RS                           NUMERIC(18,2),
  SC                           NUMERIC(18,2),
  SE                           NUMERIC(18,2),
  SP                           NUMERIC(18,2),
  T_O                          NUMERIC(18,2)
);

CREATE TABLE TB_ESTADO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(150),
  SIGLA                        VARCHAR(2),
  CONSTRAINT PK_TB_ESTADO PRIMARY KEY (CODIGO)
);

CREATE TABLE TB_TRIBNCM (
  ALIQ_COF                     NUMERIC(9,4),
  ALIQ_ICMS                    NUMERIC(9,4),
  ALIQ_IPI                     NUMERIC(18,2),
  ALIQ_PIS                     NUMERIC(9,4),
  ALIQ_REDUZIDA                NUMERIC(9,4),
  ANP                          VARCHAR(20),
  CFOP                         INTEGER,
  CSOSN                        VARCHAR(5),
  CSTE                         VARCHAR(5),
  CSTICMS                      VARCHAR(5),
  CSTIPI                       VARCHAR(5),
  CSTS                         VARCHAR(5),
  DESTINO                      VARCHAR(2),
  EMPRESA                      SMALLINT,
  FCP                          NUMERIC(18,2),
  GLP                          NUMERIC(18,4),
  GNI                          NUMERIC(18,4),
  GNN                          NUMERIC(18,4),
  ICMS_DIFERIDO                NUMERIC(18,4),
  ISSQN                        NUMERIC(18,4),
  MVA                          NUMERIC(18,2),
  MVA_NORMAL                   NUMERIC(18,4),
  NCM                          VARCHAR(10),
  ORIGEM                       VARCHAR(2),
  REDUCAO_BASE                 NUMERIC(18,2),
  TRIBUTACAO_MONOFASICA        VARCHAR(1),
  VENDA_TARNELO                VARCHAR(1)
);
