-- Base schema: Ponto de venda: vendas, itens, composicoes, caixa.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE PRODUTO_SERIAL (
  CODIGO                       INTEGER NOT NULL,
  DATA_BAIXA                   DATE,
  DOC_SAIDA                    VARCHAR(30),
  ID_PRODUTO                   INTEGER,
  NUMERO_SERIE                 VARCHAR(200),
  SITUACAO                     VARCHAR(1),
  CONSTRAINT PK_PRODUTO_SERIAL PRIMARY KEY (CODIGO)
);

CREATE TABLE RESUMO_CAIXA (
  CODIGO                       INTEGER NOT NULL,
  CAIXA                        VARCHAR(60),
  DATA_HORA                    TIMESTAMP,
  ENTRADA                      NUMERIC(18,2),
  FKEMPRESA                    INTEGER,
  FLAG                         VARCHAR(1),
  FPG                          INTEGER,
  HISTORICO                    VARCHAR(50),
  LOTE                         INTEGER,
  SAIDA                        NUMERIC(18,2),
  TIPO                         CHAR(1),
  USUARIO                      INTEGER,
  CONSTRAINT PK_RESUMO_CAIXA PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDAS_COMPOSICAO (
  CODIGO                       INTEGER NOT NULL,
  FABRICADO                    CHAR(1),
  FK_VENDA_DETALHE             INTEGER,
  ID_PRODUTO                   INTEGER,
  QTD                          NUMERIC(18,3),
  CONSTRAINT PK_VENDAS_COMPOSICAO PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDAS_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  ACRESCIMO                    NUMERIC(18,2),
  COD_BARRA                    VARCHAR(14),
  E_MEDIO                      NUMERIC(15,3),
  FKVENDA                      INTEGER,
  FK_MESA                      INTEGER,
  ID_PRODUTO                   INTEGER,
  ID_PRODUTO_SIMILAR           INTEGER,
  ID_SERIAL                    INTEGER,
  ITEM                         SMALLINT,
  OBSERVACAO                   VARCHAR(150),
  OS                           CHAR(1),
  PDESCONTO                    NUMERIC(18,2),
  PRECO                        NUMERIC(18,2),
  PR_CUSTO                     NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  QTD_DEVOLVIDA                NUMERIC(15,3),
  QTD_RESTANTE                 NUMERIC(15,3),
  SITUACAO                     CHAR(1),
  TOTAL                        NUMERIC(18,2),
  UNIDADE                      VARCHAR(3),
  VALOR_ITEM                   NUMERIC(18,2),
  VDESCONTO                    NUMERIC(18,2),
  CONSTRAINT PK_VENDAS_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDAS_MASTER (
  CODIGO                       INTEGER NOT NULL,
  ACRESCIMO                    NUMERIC(18,2),
  ALTERADO                     CHAR(1),
  CPF_NOTA                     VARCHAR(20),
  DATA_CANCELAMENTO            DATE,
  DATA_EMISSAO                 DATE,
  DATA_SAIDA                   DATE,
  DESCONTO                     NUMERIC(18,2),
  DINHEIRO                     NUMERIC(18,2),
  EX                           VARCHAR(6),
  FKEMPRESA                    INTEGER,
  FKORCAMENTO                  INTEGER,
  FK_CAIXA                     INTEGER,
  FK_ENTREGADOR                INTEGER,
  FK_MESA                      INTEGER,
  FK_NFE                       INTEGER,
  FK_OS                        INTEGER,
  FK_TABELA                    INTEGER,
  FK_USUARIO                   INTEGER,
  FK_USUARIO_CANCELAMENTO      INTEGER,
  FK_VENDEDOR                  INTEGER,
  FLAG_NFCE                    CHAR(1),
  FORMA_PAGAMENTO              VARCHAR(60),
  GERA_FINANCEIRO              CHAR(1),
  HORA                         TIME,
  HORA_CANCELAMENTO            TIME,
  ID_CLIENTE                   INTEGER,
  LOTE                         INTEGER,
  MOTIVO_CANCELAMENTO          VARCHAR(200),
  NECF                         VARCHAR(60),
  NOME                         VARCHAR(100),
  OBSERVACOES                  BLOB SUB_TYPE TEXT,
  ONLINE                       VARCHAR(60),
  OS                           CHAR(1),
  PEDIDO                       VARCHAR(60),
  PERCENTUAL                   NUMERIC(18,2),
  PERCENTUAL_ACRESCIMO         NUMERIC(18,2),
  SITUACAO                     CHAR(1),
  SUBTOTAL                     NUMERIC(18,2),
  TELA                         VARCHAR(100),
  TIPO                         CHAR(1),
  TIPO_DESCONTO                VARCHAR(15),
  TOTAL                        NUMERIC(18,2),
  TOTAL_TROCA                  NUMERIC(18,2),
  TROCO                        NUMERIC(18,2),
  CONSTRAINT PK_VENDAS_MASTER PRIMARY KEY (CODIGO)
);
