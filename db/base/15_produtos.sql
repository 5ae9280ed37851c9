-- Base schema: Produtos e estoque.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE ACERTA_ESTOQUE (
  CODIGO                       INTEGER NOT NULL,
  DATA                         DATE,
  E_S                          CHAR(1),
  FKPRODUTO                    INTEGER,
  FK_FABRICA                   INTEGER,
  MOTIVO                       VARCHAR(255),
  QTD_A                        NUMERIC(15,3),
  QTD_F                        NUMERIC(15,3),
  TRANSACAO                    VARCHAR(40),
  CONSTRAINT PK_ACERTA_ESTOQUE PRIMARY KEY (CODIGO)
);

CREATE TABLE ETIQUETAS (
  CODIGO                       INTEGER NOT NULL,
  ALTURA                       VARCHAR(60),
  BACKFEED                     VARCHAR(60),
  BARRA_ALTURA                 NUMERIC(18,2),
  BARRA_FINA                   NUMERIC(18,2),
  BARRA_LARGURA                NUMERIC(18,2),
  COLUNAS                      INTEGER,
  DESCRICAO                    VARCHAR(50),
  DPI                          VARCHAR(60),
  ESPACAMENTO                  VARCHAR(60),
  ESQUERDA                     VARCHAR(60),
  LARGURA                      NUMERIC(18,2),
  MODELO                       VARCHAR(30),
  PORTA                        VARCHAR(100),
  TOPO                         VARCHAR(20),
  CONSTRAINT PK_ETIQUETAS PRIMARY KEY (CODIGO)
);

CREATE TABLE ETIQUETA_CAMPOS (
  CODIGO                       INTEGER NOT NULL,
  CAMPO                        VARCHAR(50),
  CARACTERES                   INTEGER,
  COLUNA                       INTEGER,
  DESCRICAO                    VARCHAR(50),
  FK_ETIQUETAS                 INTEGER,
  FONTES                       INTEGER,
  LINHA                        INTEGER,
  VISIVEL                      VARCHAR(1),
  CONSTRAINT PK_ETIQUETA_CAMPOS PRIMARY KEY (CODIGO)
);

CREATE TABLE ETIQUETA_IMPRESSAO (
  CODIGO                       INTEGER NOT NULL,
  FK_EMPRESA                   INTEGER,
  FK_PRODUTO                   INTEGER,
  QTD                          INTEGER,
  CONSTRAINT PK_ETIQUETA_IMPRESSAO PRIMARY KEY (CODIGO)
);

CREATE TABLE GRUPO (
  CODIGO                       INTEGER NOT NULL,
  BAL_CHECK                    CHAR(1),
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_GRUPO PRIMARY KEY (CODIGO)
);

CREATE TABLE INVENTARIO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  FK_PRODUTO                   INTEGER,
  NCM                          VARCHAR(10),
  PR_CUSTO                     NUMERIC(15,2),
  QTD                          NUMERIC(18,3),
  TOTAL                        NUMERIC(18,2),
  TRIBUTACAO                   VARCHAR(60),
  CONSTRAINT PK_INVENTARIO PRIMARY KEY (CODIGO)
);

CREATE TABLE MARCA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_MARCA PRIMARY KEY (CODIGO)
);

CREATE TABLE PRINCIPIO_ATIVO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PRINCIPIO_ATIVO PRIMARY KEY (CODIGO)
);

CREATE TABLE PRODUTO (
  CODIGO                       INTEGER NOT NULL,
  ADREMICMSRET                 VARCHAR(60),
  ALIQ_CBS                     NUMERIC(9,4),
  ALIQ_COF                     NUMERIC(9,4),
  ALIQ_DESON                   NUMERIC(9,4),
  ALIQ_IBS_MUN                 NUMERIC(9,4),
  ALIQ_IBS_UF                  NUMERIC(9,4),
  ALIQ_ICM                     NUMERIC(9,4),
  ALIQ_ICMS_EXTERNO            NUMERIC(9,4),
  ALIQ_IPI                     NUMERIC(18,2),
  ALIQ_IS                      NUMERIC(9,4),
  ALIQ_PIS                     NUMERIC(9,4),
  ALT_SALDO                    NUMERIC(18,2),
  ANP                          VARCHAR(20),
  ANTATU                       VARCHAR(10),
  APLICACAO                    VARCHAR(255),
  ATIVO                        CHAR(1),
  CCLASSTRIB                   VARCHAR(6),
  CEST                         VARCHAR(10),
  CFOP                         VARCHAR(4),
  CFOP_EXTERNO                 INTEGER,
  CHATBOOT                     VARCHAR(60),
  CODBARRA                     VARCHAR(13),
  CODIGO_AUX                   VARCHAR(60),
  COD_BARRA_ATACADO            VARCHAR(13),
  COD_BENEFICIO                VARCHAR(60),
  COD_ENQ_IPI                  VARCHAR(10),
  COMBUSTIVEL                  CHAR(1),
  COMISSAO                     NUMERIC(9,4),
  COMPLEMENTO                  VARCHAR(100),
  COMPOSICAO                   CHAR(1),
  CONTROLA_ESTOQUE_GRADE       CHAR(1),
  COR                          VARCHAR(70),
  CRED_PRES_CBS_PERC           NUMERIC(9,4),
  CRED_PRES_IBS_PERC           NUMERIC(9,4),
  CSOSN                        VARCHAR(5),
  CSOSN_EXTERNO                VARCHAR(3),
  CSTE                         VARCHAR(5),
  CSTICMS                      VARCHAR(5),
  CSTIPI                       VARCHAR(5),
  CSTS                         VARCHAR(5),
  CST_EXTERNO                  VARCHAR(3),
  CST_IBS_CBS                  VARCHAR(3),
  CST_IS                       VARCHAR(3),
  DATA_PRECO                   DATE,
  DESCONTO                     NUMERIC(18,2),
  DESCRICAO                    VARCHAR(100),
  DIF_IBS_PERC                 NUMERIC(9,4),
  DT_CADASTRO                  DATE,
  DT_ULT_COMP                  DATE,
  EFISCAL                      CHAR(1),
  EMPRESA                      SMALLINT,
  ESTOQUE_INICIAL              NUMERIC(18,3),
  ETQ                          CHAR(1),
  EXCLUIR                      VARCHAR(55),
  E_MEDIO                      NUMERIC(15,3),
  FABRICADO                    CHAR(1),
  FCP                          NUMERIC(18,2),
  FIM_PROMOCAO                 CHAR(1),
  FK_LCP                       VARCHAR(10),
  FK_MARCA                     INTEGER,
  FK_PRINCIPIO_ATIVO           INTEGER,
  FK_TECIDO                    INTEGER,
  FLAG_IMPORTADO               SMALLINT,
  FOTO                         BLOB SUB_TYPE 0,
  GIFTCARD                     VARCHAR(60),
  GLP                          NUMERIC(18,4),
  GNI                          NUMERIC(18,4),
  GNN                          NUMERIC(18,4),
  GRADE                        CHAR(1),
  GRUPO                        INTEGER,
  ICMS_DIFERIDO                NUMERIC(18,4),
  ID_MENU                      INTEGER,
  ID_PRODUTO_SIMILAR           INTEGER,
  IMPCOZ                       CHAR(1),
  IMPRIME_TICKET               CHAR(1),
  INICIO_PROMOCAO              CHAR(1),
  INTERNET                     CHAR(1),
  ISSQN                        NUMERIC(18,4),
  LOCALIZACAO                  VARCHAR(40),
  MARGEM                       NUMERIC(9,4),
  MEDICAMENTO                  VARCHAR(60),
  MEDIDAS                      VARCHAR(70),
  MOTIVO_DESONERACAO           INTEGER,
  MVA                          NUMERIC(18,2),
  MVA_NORMAL                   NUMERIC(18,4),
  NCM                          VARCHAR(10),
  NCM_NBS                      VARCHAR(12),
  OBS_TRIBUT_REFORMA           VARCHAR(255),
  ONLINE                       VARCHAR(60),
  ORDEM_TOUCH                  VARCHAR(4),
  ORIGEM                       INTEGER,
  PAGA_COMISSAO                CHAR(1),
  PERC_CUSTO                   NUMERIC(9,4),
  PESO                         NUMERIC(18,3),
  PESO_B                       NUMERIC(15,3),
  PESO_L                       NUMERIC(15,3),
  PESO_LIQ                     NUMERIC(15,3),
  PRECO_ATACADO                NUMERIC(18,2),
  PRECO_PROMO_ATACADO          NUMERIC(18,2),
  PRECO_PROMO_VAREJO           NUMERIC(18,2),
  PRECO_VARIAVEL               CHAR(1),
  PREFIXO_BALANCA              VARCHAR(8),
  PRODUTO_PESADO               CHAR(1),
  PR_CUSTO                     NUMERIC(18,2),
  PR_CUSTO2                    NUMERIC(18,2),
  PR_CUSTO_ANTERIOR            NUMERIC(18,2),
  PR_VENDA                     NUMERIC(15,2),
  PR_VENDA_ANTERIOR            NUMERIC(18,2),
  PR_VENDA_PRAZO               NUMERIC(18,2),
  QTD_ATACADO                  NUMERIC(18,3),
  QTD_ATUAL                    NUMERIC(18,6),
  QTD_FISCAL                   NUMERIC(15,3),
  QTD_MIN                      NUMERIC(18,6),
  QTD_SABORES                  NUMERIC(15,3),
  REDUCAO_BASE                 NUMERIC(18,2),
  RED_IBS_PERC                 NUMERIC(9,4),
  REFERENCIA                   VARCHAR(50),
  REGRA_RTC                    VARCHAR(50),
  REMEDIO                      CHAR(1),
  RESTAUTANTE                  CHAR(1),
  ROTINA                       VARCHAR(60),
  SERIAL                       CHAR(1),
  SERVICO                      CHAR(1),
  SITUACAO_TRIBUTARIA          VARCHAR(1),
  SUJEITO_IS                   VARCHAR(1),
  TEMPO_ESPERA                 CHAR(1),
  TIPO                         VARCHAR(30),
  TIPO_ALIMENTO                VARCHAR(60),
  TIPO_RESTAURANTE             VARCHAR(60),
  TIPO_TRIBUTACAO              VARCHAR(10),
  TRIBUTACAO_MONOFASICA        CHAR(1),
  ULTFORN                      INTEGER,
  ULT_COMPRA                   VARCHAR(60),
  ULT_COMPRA_ANTERIOR          INTEGER,
  UNIDADE                      VARCHAR(3),
  USA_IMEI                     CHAR(1),
  USA_TAB_PRECO                CHAR(1),
  VALIDADE_BAL                 SMALLINT,
  VALOR_GRANDE                 NUMERIC(18,2),
  VALOR_MEDIA                  NUMERIC(18,2),
  VALOR_PEQUENA                NUMERIC(18,2),
  VIGENCIA_FIM                 DATE,
  VIGENCIA_INI                 DATE,
  CONSTRAINT PK_PRODUTO PRIMARY KEY (CODIGO)
);

CREATE TABLE PRODUTO_FABRICADOS (
  CODIGO                       INTEGER NOT NULL,
  DATA                         DATE,
  DESCRICAO                    VARCHAR(100),
  FK_PRODUTO                   INTEGER,
  NUMERO_NFE                   INTEGER,
  QUANTIDADE                   NUMERIC(15,3),
  CONSTRAINT PK_PRODUTO_FABRICADOS PRIMARY KEY (CODIGO)
);

CREATE TABLE PRODUTO_GRADE (
  CODIGO                       INTEGER NOT NULL,
  CODBARRAS                    VARCHAR(13),
  COR                          VARCHAR(70),
  DESCRICAO                    VARCHAR(40),
  EXCLUIR                      VARCHAR(55),
  FK_PRODUTO                   INTEGER,
  MEDIDAS                      VARCHAR(70),
  PRECO                        NUMERIC(18,2),
  PRECO_ATACADO                NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  TAMANHO                      VARCHAR(15),
  CONSTRAINT PK_PRODUTO_GRADE PRIMARY KEY (CODIGO)
);

CREATE TABLE TABELA_PRECO (
  CODIGO                       INTEGER NOT NULL,
  ACRESCIMO                    NUMERIC(18,2),
  ATIVO                        VARCHAR(1),
  DESCRICAO                    VARCHAR(100),
  FKEMPRESA                    INTEGER,
  CONSTRAINT PK_TABELA_PRECO PRIMARY KEY (CODIGO)
);

CREATE TABLE TABELA_PRECO_PROD_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  FATOR                        NUMERIC(18,2),
  FK_PRODUTO                   INTEGER,
  FK_TAB_PRECO                 INTEGER,
  VALOR                        NUMERIC(18,2),
  CONSTRAINT PK_TABELA_PRECO_PROD_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE TABELA_PRECO_PROD_MASTER (
  DESCRICAO                    VARCHAR(50)
);

CREATE TABLE UNIDADE (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  FK_USUARIO                   INTEGER,
  CONSTRAINT PK_UNIDADE PRIMARY KEY (CODIGO)
);
