-- Base schema: Acesso: usuarios, telas, permissoes, configuracao geral.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE CONFIG (
  CODIGO                       INTEGER NOT NULL,
  BLOQUEAR_PERSONALIZACAO      CHAR(1),
  CLIENTE_PADRAO               INTEGER,
  CNPJ                         VARCHAR(18),
  CONTATO                      VARCHAR(14),
  DATA_ATUALIZACAO             TIMESTAMP,
  EMAIL_SUPORTE                VARCHAR(100),
  EMPRESA                      VARCHAR(100),
  ESTILO                       VARCHAR(30),
  FONE1                        VARCHAR(14),
  FONE2                        VARCHAR(14),
  FTP_SERVIDOR                 VARCHAR(60),
  LINK_TREINAMENTO             VARCHAR(200),
  LOGOMARCA                    BLOB SUB_TYPE 0,
  PATHPDF_NFE                  VARCHAR(255),
  PATHXMLENTRADA               VARCHAR(255),
  PREFIXO_BALANCA              VARCHAR(8),
  SERVIDOR_APP                 VARCHAR(60),
  SITE                         VARCHAR(100),
  SUB_TITULO_SISTEMA           VARCHAR(100),
  TELA_ABERTURA                VARCHAR(60),
  TELA_FUNDO                   VARCHAR(60),
  TELA_FUNDO_LOGIN             VARCHAR(60),
  TITULO_SISTEMA               VARCHAR(50),
  UF                           VARCHAR(2),
  VERSAO                       VARCHAR(11),
  CONSTRAINT PK_CONFIG PRIMARY KEY (CODIGO)
);

CREATE TABLE PEMISSOES (
  FKUSUARIO                    INTEGER NOT NULL,
  FKTELA                       INTEGER NOT NULL,
  EDITAR                       VARCHAR(1),
  EXCLUIR                      VARCHAR(1),
  INCLUIR                      VARCHAR(1),
  VISIVEL                      VARCHAR(1),
  VISUALIZAR                   VARCHAR(1),
  CONSTRAINT PK_PEMISSOES PRIMARY KEY (FKUSUARIO, FKTELA)
);

CREATE TABLE PRODUTO_IMPOSTOS_PADRAO (
  CODIGO                       INTEGER NOT NULL,
  ALIQ_ICMS_P_DENTRO           NUMERIC(9,4),
  ALIQ_ICMS_P_FORA             NUMERIC(9,4),
  CFOP_DENTRO                  VARCHAR(5),
  CFOP_FORA                    VARCHAR(5),
  CSOSN_DENTRO                 VARCHAR(4),
  CSOSN_FORA                   VARCHAR(4),
  CSTIPI                       VARCHAR(5),
  CST_DENTRO                   VARCHAR(4),
  CST_FORA                     VARCHAR(4),
  DESCRICAO                    VARCHAR(100),
  EMPRESA                      SMALLINT,
  SIGLA                        VARCHAR(2),
  CONSTRAINT PK_PRODUTO_IMPOSTOS_PADRAO PRIMARY KEY (CODIGO)
);

CREATE TABLE TELAS (
  CODIGO                       INTEGER NOT NULL,
  FLAG                         VARCHAR(1),
  GRUPO                        VARCHAR(100),
  NIVEL                        SMALLINT,
  NOME                         VARCHAR(100),
  PAI                          SMALLINT,
  TELA                         VARCHAR(100),
  CONSTRAINT PK_TELAS PRIMARY KEY (CODIGO)
);

CREATE TABLE USUARIOS (
  CODIGO                       INTEGER NOT NULL,
  ATIVO                        CHAR(1) DEFAULT 'S',
  ECAIXA                       CHAR(1),
  FK_VENDEDOR                  INTEGER,
  HIERARQUIA                   VARCHAR(60),
  LOGIN                        VARCHAR(50) NOT NULL,
  SENHA                        VARCHAR(200),
  SUPERVISOR                   CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_USUARIOS PRIMARY KEY (CODIGO)
);
