-- Base schema: Infraestrutura: configuracao, empresa, terminais, log, mensagens, tabelas auxiliares.
-- Columns that the migration script adds are not here: the script adds them to every database.

CREATE TABLE AGENDA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_AGENDA PRIMARY KEY (CODIGO)
);

CREATE TABLE BOLETO_GERENCIADOR (
  CODIGO                       INTEGER NOT NULL,
  DATA_ABATIMENTO              DATE,
  DATA_DESCONTO                DATE,
  DATA_DOCUMENTO               DATE,
  DATA_MORA_JUROS              DATE,
  DATA_PROCESSAMENTO           DATE,
  DATA_PROTESTO                DATE,
  FK_CRECEBER                  INTEGER,
  FK_NFE_FATURA                INTEGER,
  INSTRUCAO1                   VARCHAR(300),
  INSTRUCAO2                   VARCHAR(300),
  LINHA_DIGITAVEL              VARCHAR(250),
  NOSSO_NUMERO                 VARCHAR(100),
  NUMERO_DOCUMENTO             VARCHAR(50),
  PATH_PDF_BOLETO              VARCHAR(500),
  PERCENTUAL_MULTA             NUMERIC(18,3),
  RETORNO_WEB_SERVICE          BLOB SUB_TYPE TEXT,
  SACADO_BAIRRO                VARCHAR(100),
  SACADO_CEP                   VARCHAR(100),
  SACADO_CIDADE                VARCHAR(100),
  SACADO_CNPJCPF               VARCHAR(20),
  SACADO_LOGRADOURO            VARCHAR(100),
  SACADO_NOME_SACADO           VARCHAR(150),
  SACADO_NUMERO                VARCHAR(100),
  SACADO_UF                    VARCHAR(100),
  STATUS                       VARCHAR(10),
  VALOR_ABATIMENTO             NUMERIC(15,2),
  VALOR_DESCONTO               NUMERIC(15,2),
  VALOR_DOCUMENTO              NUMERIC(18,3),
  VALOR_MORA_JUROS             NUMERIC(15,2),
  VENCIMENTO                   DATE,
  CONSTRAINT PK_BOLETO_GERENCIADOR PRIMARY KEY (CODIGO)
);

CREATE TABLE BOLETO_PARAMETROS (
  ACEITE                       VARCHAR(20),
  CARTEIRA                     VARCHAR(15),
  ESPECIE_DOCTO                VARCHAR(60),
  FK_EMPRESA                   INTEGER,
  IMP_VERSO_FATURA             CHAR(1),
  LAYOUT                       VARCHAR(60),
  MS_LOCAL_PAGAMENTO           VARCHAR(60)
);

CREATE TABLE CARTAO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_CARTAO PRIMARY KEY (CODIGO)
);

CREATE TABLE CCLASSTRIB_OFICIAL (
  CCLASSTRIB                   VARCHAR(7) NOT NULL,
  ANEXO                        VARCHAR(50),
  CREDITO_PARA                 BLOB SUB_TYPE TEXT,
  CST_IBSCBS                   VARCHAR(10),
  DATA_ATUALIZACAO             DATE,
  DESCR_CCLASSTRIB             BLOB SUB_TYPE TEXT,
  DESCR_CST_IBSCBS             VARCHAR(255),
  DFIMVIG                      DATE,
  DINIVIG                      DATE,
  IND_BPE                      SMALLINT,
  IND_BPETA                    SMALLINT,
  IND_BPETM                    SMALLINT,
  IND_CTE                      SMALLINT,
  IND_CTEOS                    SMALLINT,
  IND_DERE                     SMALLINT,
  IND_GCRED_PRESOPER           SMALLINT,
  IND_GMONO_DIF                SMALLINT,
  IND_GMONO_PADRAO             SMALLINT,
  IND_GMONO_RET                SMALLINT,
  IND_GMONO_RETEN              SMALLINT,
  IND_GTRIB_REGULAR            SMALLINT,
  IND_NF3E                     SMALLINT,
  IND_NFAG                     SMALLINT,
  IND_NFCE                     SMALLINT,
  IND_NFCOM                    SMALLINT,
  IND_NFE                      SMALLINT,
  IND_NFE_ABI                  SMALLINT,
  IND_NFGAS                    SMALLINT,
  IND_NFSE                     SMALLINT,
  IND_NFSE_VIA                 SMALLINT,
  IND_REDUCAO_BC               SMALLINT,
  IND_RUZAVONO_CRED            SMALLINT,
  LC_214_25                    BLOB SUB_TYPE TEXT,
  LC_REDACAO                   BLOB SUB_TYPE TEXT,
  LINK                         VARCHAR(500),
  NOME_CCLASSTRIB              VARCHAR(255),
  PREDCBS                      NUMERIC(18,4),
  PREDIBS                      NUMERIC(18,4),
  TIPO_ALIQUOTA                VARCHAR(50),
  CONSTRAINT PK_CCLASSTRIB_OFICIAL PRIMARY KEY (CCLASSTRIB)
);

CREATE TABLE COMPRA_GRADE (
  FK_COMPRA                    INTEGER,
  FK_GRADE                     INTEGER,
  FK_PRODUTO                   INTEGER,
  PRECO                        NUMERIC(18,2),
  QTD                          NUMERIC(18,3)
);

CREATE TABLE CONV_MEDIDA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_CONV_MEDIDA PRIMARY KEY (CODIGO)
);

CREATE TABLE COTACAO_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_COTACAO_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE CREDENCIADORA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_CREDENCIADORA PRIMARY KEY (CODIGO)
);

CREATE TABLE DEVOLUCAO_COMPRA_GRADE (
  FK_DEVOLUCAO                 INTEGER,
  FK_GRADE                     INTEGER,
  FK_PRODUTO                   INTEGER,
  QTD_DEVOLVIDA                NUMERIC(15,3)
);

CREATE TABLE EMPRESA (
  CODIGO                       INTEGER NOT NULL,
  ACCESSTOKEN_MERCADOPAGO      VARCHAR(60),
  ACRESCIMO_MAXIMO             NUMERIC(15,2),
  ALIQUOTA_SIMPLES             NUMERIC(9,4),
  ALIQ_CBS                     NUMERIC(9,4),
  ALIQ_COF                     NUMERIC(9,4),
  ALIQ_IBS                     NUMERIC(9,4),
  ALIQ_ICMS                    NUMERIC(18,2),
  ALIQ_ICMS_EXTERNO            NUMERIC(9,4),
  ALIQ_IPI                     NUMERIC(18,2),
  ALIQ_PIS                     NUMERIC(9,4),
  API_PIX_AMBIENTE             VARCHAR(60),
  API_PIX_BANCO                INTEGER,
  APPKEY_BB                    VARCHAR(250),
  ATUALIZA_PR_VENDA            CHAR(1),
  AUTOPECAS                    VARCHAR(30),
  BAIRRO                       VARCHAR(35),
  BAIXAR_ESTOQUE_NFE           CHAR(1),
  BLOQUEAR_CPF                 CHAR(1),
  BLOQUEAR_ESTOQUE_NEGATIVO    CHAR(1),
  BLOQUEAR_PRECO               CHAR(1),
  BLOQUEIO_INATIVIDADE         CHAR(1),
  CAIXA_RAPIDO                 CHAR(1),
  CAIXA_UNICO                  CHAR(1),
  CARENCIA_JUROS               NUMERIC(15,2),
  CEP                          VARCHAR(8),
  CFOP                         VARCHAR(4),
  CFOP_EXTERNO                 INTEGER,
  CHAVE_PIX                    VARCHAR(100),
  CHAVE_PIX_BB                 VARCHAR(100),
  CHECA_ESTOQUE_FISCAL         CHAR(1),
  CHECA_LIMITE                 CHAR(1),
  CIDADE                       VARCHAR(45),
  CLIENTID_BB                  VARCHAR(250),
  CLIENTSECRET_BB              VARCHAR(250),
  CNAE                         VARCHAR(7),
  CNPJ                         VARCHAR(18),
  CNPJ_REPRESENTANTE           VARCHAR(18),
  CODIGO_PAIS                  INTEGER,
  COD_FPG_DINHEIRO             INTEGER,
  COMPLEMENTO                  VARCHAR(40),
  CRT                          SMALLINT,
  CSOSN                        VARCHAR(5),
  CSOSN_EXTERNO                VARCHAR(3),
  CST_ENTRADA                  VARCHAR(20),
  CST_EXTERNO                  VARCHAR(3),
  CST_ICMS                     VARCHAR(3),
  CST_IPI                      VARCHAR(3),
  CST_SAIDA                    VARCHAR(20),
  DESCONTO_ITEM_TARNELO        CHAR(1),
  DESCONTO_MAXIMO              NUMERIC(15,2),
  DESCONTO_PROD_PROMO          CHAR(1),
  DESC_AVISTA_ETIQUETAS        VARCHAR(60),
  DIFAL_DESTINO                VARCHAR(60),
  DIFAL_ORIGEM                 VARCHAR(60),
  EMAIL                        VARCHAR(100),
  EMAIL_CONTADOR               VARCHAR(100),
  EMPRESA_PADRAO               INTEGER,
  ENDERECO                     VARCHAR(50),
  ENVIAR_EMAIL_NFE             CHAR(1),
  EXCLUI_TARNELO               CHAR(1),
  EXIBE_ESTOQUE_FISCAL         CHAR(1),
  EXIBE_F3                     CHAR(1),
  EXIBE_F4                     CHAR(1),
  EXIBE_RESUMO_CAIXA           CHAR(1),
  FANTASIA                     VARCHAR(100),
  FARMACIA                     CHAR(1),
  FAX                          VARCHAR(20),
  FONE                         VARCHAR(14),
  FUNDACAO                     DATE,
  HABILITA_ACRESCIMO           CHAR(1),
  HABILITA_DESCONTO_TARNELO    CHAR(1),
  ID_CAIXA_GERAL               INTEGER,
  ID_CIDADE                    INTEGER,
  ID_PLANO_ABERTURA            INTEGER,
  ID_PLANO_BOLETO              INTEGER,
  ID_PLANO_COMPRA              INTEGER,
  ID_PLANO_CONTA_DEVOLUCAO     INTEGER,
  ID_PLANO_CONTA_RETIRADA      INTEGER,
  ID_PLANO_TAXA_CARTAO         INTEGER,
  ID_PLANO_TRANSFERENCIA_C     INTEGER,
  ID_PLANO_TRANSFERENCIA_D     INTEGER,
  ID_PLANO_VENDA               INTEGER,
  ID_PLA_CONTA_FICHA_CLI       INTEGER,
  ID_UF                        INTEGER,
  IE                           VARCHAR(20),
  IM                           VARCHAR(20),
  IMP_F5                       CHAR(1),
  IMP_F6                       CHAR(1),
  INFORMAR_GTIN                CHAR(1),
  JUROS_DIA                    NUMERIC(15,2),
  LANCAR_CARTAO_CR             CHAR(1),
  LANCAR_CARTAO_CREDITO        CHAR(1),
  LER_PESO                     CHAR(1),
  LIMITE_DIARIO                NUMERIC(15,2),
  LOGOMARCA                    BLOB SUB_TYPE 0,
  LOJA_ROUPA                   CHAR(1),
  LUCRO_PADRAO                 CHAR(1),
  MENSAGEM_COBRANCA            VARCHAR(255),
  MINUTOS_INATIVIDADE_TARNELO  VARCHAR(60),
  MOSTRA_RATEIO                CHAR(1),
  MOSTRA_RESUMO_CAIXA          CHAR(1),
  MULTI_IDIOMA                 CHAR(1),
  NAO_ATUALIZA_GRADE           CHAR(1),
  NFE_SERIE                    INTEGER,
  NT_COMPRA_IMP_CUSTO          CHAR(1),
  NUMERO                       VARCHAR(10),
  N_INICIAL_NFCE               INTEGER,
  N_INICIAL_NFE                INTEGER,
  OBSFISCO                     BLOB SUB_TYPE TEXT,
  OBSNFCE                      VARCHAR(255),
  OBS_CARNE                    VARCHAR(60),
  OCULTAR_SALDO_ANTERIOR       CHAR(1),
  PAGAMENTO_DINHEIRO           CHAR(1),
  PASTA_MAGENTO                VARCHAR(255),
  PEDIR_COLE_ETIQUETA          CHAR(1),
  PEDIR_LOGIN_OPERADOR         CHAR(1),
  PESQUISA_POR_PARTE           CHAR(1),
  PESQUISA_REFERENCIA          CHAR(1),
  PRAZO_MAXIMO                 INTEGER,
  PUXA_CFOP_PRODUTO            CHAR(1),
  RAZAO                        VARCHAR(100),
  RECIBO_VIAS                  CHAR(1),
  RECOLHE_FCP                  CHAR(1),
  REPLICAR_DADOS               CHAR(1),
  RESPONSAVEL_EMPRESA          VARCHAR(100),
  RESTAURANTE                  CHAR(1),
  SEGUNDA_VIA_NFCE             CHAR(1),
  SERVIDOR_SMTP_PROPRIO        VARCHAR(60),
  SITE                         VARCHAR(100),
  TABELA_PRECO                 CHAR(1),
  TIPO                         CHAR(1),
  TOKEN_COSMOS                 VARCHAR(250),
  TRANSMITIR_CARTAO_AUTO       CHAR(1),
  TRANSPORTADORA               CHAR(1),
  UF                           CHAR(2),
  ULTIMONSU                    VARCHAR(30),
  USAR_NUMERO_INICIAL          CHAR(1),
  USAR_TRIB_TODAS_EMP          CHAR(1),
  USA_CREDITO_SIMPLES          CHAR(1),
  USA_TARNELO                  CHAR(1),
  USA_TEF                      CHAR(1),
  USA_WHATS_WEB                CHAR(1),
  USU_ATU                      INTEGER,
  USU_CAD                      INTEGER,
  VENDA_SEMENTE                CHAR(1),
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO)
);

CREATE TABLE GIFTCARD (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_GIFTCARD PRIMARY KEY (CODIGO)
);

CREATE TABLE HORARIO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_HORARIO PRIMARY KEY (CODIGO)
);

CREATE TABLE IDIOMAS (
  CODIGO                       INTEGER NOT NULL,
  CONSTRAINT PK_IDIOMAS PRIMARY KEY (CODIGO)
);

CREATE TABLE LOG_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  HISTORICO                    BLOB SUB_TYPE TEXT,
  LOG_MASTER                   INTEGER,
  CONSTRAINT PK_LOG_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE LOG_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DATA                         DATE,
  DESCRICAO                    VARCHAR(200),
  FK_EMPRESA                   INTEGER,
  FK_USUARIO                   INTEGER,
  HORA                         TIME,
  OPERACAO                     VARCHAR(100),
  REGISTRO                     VARCHAR(50),
  TELA                         VARCHAR(100),
  CONSTRAINT PK_LOG_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE MENSAGEM_ZAP (
  CODIGO                       INTEGER NOT NULL,
  ANEXO                        VARCHAR(300),
  CAMINHO_ANEXO                VARCHAR(255),
  DATA                         DATE,
  EMPRESA                      VARCHAR(50),
  FONE                         VARCHAR(30),
  HORA                         TIME,
  MENSAGEM                     VARCHAR(4000),
  MENSAGEM_PADRAO              BLOB SUB_TYPE TEXT,
  NOME                         VARCHAR(50),
  ORIGEM                       VARCHAR(30),
  STATUS                       VARCHAR(20),
  CONSTRAINT PK_MENSAGEM_ZAP PRIMARY KEY (CODIGO)
);

CREATE TABLE MOTIVO_DESONERACAO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_MOTIVO_DESONERACAO PRIMARY KEY (CODIGO)
);

CREATE TABLE OPERADORAS (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_OPERADORAS PRIMARY KEY (CODIGO)
);

CREATE TABLE PAISES (
  CODIGO                       INTEGER NOT NULL,
  NOME                         VARCHAR(50),
  CONSTRAINT PK_PAISES PRIMARY KEY (CODIGO)
);

CREATE TABLE PEDIDO_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PEDIDO_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE PEDIDO_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PEDIDO_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE PEDIDO_WEB (
  CODIGO                       INTEGER NOT NULL,
  CODIGOWEB                    VARCHAR(60),
  DATA                         DATE,
  FK_CLIENTE                   INTEGER,
  FK_VENDEDOR                  INTEGER,
  SITUACAO                     CHAR(1),
  TOTAL                        NUMERIC(18,2),
  CONSTRAINT PK_PEDIDO_WEB PRIMARY KEY (CODIGO)
);

CREATE TABLE PEDIDO_WEB_ITEM (
  CODIGO                       INTEGER NOT NULL,
  FK_PEDIDO                    INTEGER,
  FK_PRODUTO                   INTEGER,
  PRECO                        NUMERIC(18,2),
  QTD                          NUMERIC(18,3),
  CONSTRAINT PK_PEDIDO_WEB_ITEM PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA_COBRANCA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PESSOA_COBRANCA PRIMARY KEY (CODIGO)
);

CREATE TABLE PESSOA_ENTREGA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PESSOA_ENTREGA PRIMARY KEY (CODIGO)
);

CREATE TABLE PRODUTO_COMPOSICAO (
  FK_PRODUTO                   INTEGER,
  ID_PRODUTO                   INTEGER,
  PRECO                        NUMERIC(18,2),
  QUANTIDADE                   NUMERIC(15,2)
);

CREATE TABLE PROD_ULTIMOS_PRECOS (
  CODIGO                       SMALLINT NOT NULL,
  DT_ULTIMO_PRECO              DATE,
  FKPRODUTO                    INTEGER,
  ULTIMO_PRECO                 NUMERIC(15,2),
  USUARIO                      VARCHAR(10),
  CONSTRAINT PK_PROD_ULTIMOS_PRECOS PRIMARY KEY (CODIGO)
);

CREATE TABLE PROMOCAO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_PROMOCAO PRIMARY KEY (CODIGO)
);

CREATE TABLE RUZAVO_GPT (
  REFERENCIA                   VARCHAR(50)
);

CREATE TABLE SABORES (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_SABORES PRIMARY KEY (CODIGO)
);

CREATE TABLE SORTEIO_PROMO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_SORTEIO_PROMO PRIMARY KEY (CODIGO)
);

CREATE TABLE TIPO_TECIDO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_TIPO_TECIDO PRIMARY KEY (CODIGO)
);

CREATE TABLE TRADUTOR (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_TRADUTOR PRIMARY KEY (CODIGO)
);

CREATE TABLE VASILHAME (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_VASILHAME PRIMARY KEY (CODIGO)
);

CREATE TABLE VASILHA_DETALHE (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_VASILHA_DETALHE PRIMARY KEY (CODIGO)
);

CREATE TABLE VASILHA_MASTER (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(100),
  CONSTRAINT PK_VASILHA_MASTER PRIMARY KEY (CODIGO)
);

CREATE TABLE VEICULO_CARROCERIA (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(30),
  CONSTRAINT PK_VEICULO_CARROCERIA PRIMARY KEY (CODIGO)
);

CREATE TABLE VEICULO_TIPO (
  CODIGO                       INTEGER NOT NULL,
  DESCRICAO                    VARCHAR(30),
  CONSTRAINT PK_VEICULO_TIPO PRIMARY KEY (CODIGO)
);

CREATE TABLE VENDAS_PARAMETROS (
  EMPRESA                      INTEGER NOT NULL,
  AGUARDAR                     INTEGER,
  AJUSTARAUTO                  CHAR(1),
  AMBIENTE                     SMALLINT,
  ATUALIZARXML                 CHAR(1),
  CAMINHO_CERTIFICADO          VARCHAR(255),
  CFE_VERSAO                   VARCHAR(60),
  CLIENTE_PADRAO               INTEGER,
  CODIGO_ATIVACAO              VARCHAR(60),
  CODIGO_VINCULACAO            VARCHAR(60),
  CRYPTLIB                     SMALLINT,
  CTE_COFINS                   NUMERIC(15,2),
  CTE_NUMERO                   VARCHAR(20),
  CTE_PIS                      NUMERIC(15,2),
  CTE_SERIE                    CHAR(1),
  EMAILHOST                    VARCHAR(100),
  EMAILPORTA                   VARCHAR(10),
  EMAILSENHA                   VARCHAR(100),
  EMAILSSL                     CHAR(1),
  EMAILTLS                     CHAR(1),
  EMAILUSER                    VARCHAR(100),
  EMISSAOPATHNFE               CHAR(1),
  FAZENTREGA                   CHAR(1),
  FORMAEMISSAO                 INTEGER,
  FORMATOALERTA                VARCHAR(100),
  GERA_FI_ES                   CHAR(1),
  HTTPLIB                      SMALLINT,
  IDTOKEN                      VARCHAR(60),
  INTERVALO                    INTEGER,
  LITERAL                      CHAR(1),
  LOGOMARCA                    BLOB SUB_TYPE 0,
  MDFE_PATH_EVENTO             VARCHAR(60),
  MDFE_PATH_MDFE               VARCHAR(60),
  MDFE_PATH_PDF                VARCHAR(60),
  MDFE_PATH_SALVAR             VARCHAR(60),
  MDFE_PATH_SCHEMA             VARCHAR(60),
  MDFE_SERIE                   VARCHAR(60),
  MDFE_VERSAO                  SMALLINT,
  MODELODF                     INTEGER,
  MODELO_BALANCA               INTEGER,
  MODELO_CTE                   VARCHAR(60),
  NCOPIAS                      INTEGER,
  NUMEROSERIECERTFICADO        VARCHAR(60),
  PASTAMENSAL                  CHAR(1),
  PASTA_CFE_CANCELAMENTO       VARCHAR(255),
  PASTA_CFE_ENVIO              VARCHAR(255),
  PASTA_CFE_SCHEMA             VARCHAR(255),
  PASTA_CFE_VENDA              VARCHAR(255),
  PATHCAN                      CHAR(1),
  PATHCAN_NFE                  VARCHAR(255),
  PATHCCE                      CHAR(1),
  PATHCCE_NFE                  VARCHAR(255),
  PATHDPEC                     CHAR(1),
  PATHDPEC_NFE                 VARCHAR(255),
  PATHENVIADA_NFE              VARCHAR(255),
  PATHEVENTO                   CHAR(1),
  PATHEVENTO_NFE               VARCHAR(255),
  PATHINUTI                    CHAR(1),
  PATHINUTI_NFE                VARCHAR(255),
  PATHNFE                      CHAR(1),
  PATHPDF                      CHAR(1),
  PATHPDF_NFE                  VARCHAR(255),
  PATHSALVAR                   VARCHAR(255),
  PATHSALVARNFE                VARCHAR(255),
  PATHSCHEMAS                  VARCHAR(255),
  PATHSCHEMAS_NFE              VARCHAR(255),
  PATHXMLENTRADA               VARCHAR(255),
  PATH_CCE_CTE                 VARCHAR(255),
  PATH_ENVIADAS_CTE            VARCHAR(255),
  PATH_EVENTO_CTE              VARCHAR(255),
  PATH_INU_CTE                 VARCHAR(255),
  PATH_PDF_CTE                 VARCHAR(255),
  PATH_SALVAR_CTE              VARCHAR(255),
  PATH_SCHEMA_CTE              VARCHAR(255),
  PATH_SCHEMA_NFSE             VARCHAR(255),
  PESQUISA                     VARCHAR(20),
  PREFIXO_BALANCA              VARCHAR(8),
  PROCESSO_EMISSAO_CTE         VARCHAR(60),
  PROXY_HOST                   VARCHAR(60),
  PROXY_PORTA                  VARCHAR(10),
  PROXY_SENHA                  VARCHAR(250),
  PROXY_USUARIO                VARCHAR(60),
  RETIRARACENTOS               CHAR(1),
  SALVARARQUIVO                CHAR(1),
  SALVARGERAL                  CHAR(1),
  SALVARPATHEVENTO             CHAR(1),
  SALVARSOAP                   CHAR(1),
  SENHACERTIFICADO             VARCHAR(250),
  SEPARARPORCNPJ               CHAR(1),
  SEPARARPORMODELO             CHAR(1),
  SERIE                        VARCHAR(10),
  SERIE_NFE                    INTEGER,
  SSL_TIPO                     SMALLINT,
  TENTATIVAS                   NUMERIC(15,2),
  TIPO_APLICATIVO              CHAR(1),
  TIPO_CONTRIBUINTE_CTE        VARCHAR(60),
  TIPO_DACTE                   VARCHAR(60),
  TIPO_EMISSAO                 SMALLINT,
  TOKEN                        VARCHAR(250),
  TRANSPORTADOR_PADRAO         VARCHAR(60),
  UF                           VARCHAR(2),
  VENDEDOR_PADRAO              INTEGER,
  VERSAODF                     INTEGER,
  VERSAONFE                    INTEGER,
  VERSAOQRCODE                 INTEGER,
  VERSAO_BROWSER               VARCHAR(20),
  VERSAO_CTE                   INTEGER,
  VISUALIZAERROSCHEMA          CHAR(1),
  VISUALIZAR                   VARCHAR(1),
  XMLSIGN                      SMALLINT,
  ZERO_BALANCA                 INTEGER,
  CONSTRAINT PK_VENDAS_PARAMETROS PRIMARY KEY (EMPRESA)
);

CREATE TABLE VENDAS_TERMINAIS (
  NOME                         VARCHAR(50) NOT NULL,
  BALANCA_DATABITS             VARCHAR(60),
  BALANCA_HANDSHAKING          VARCHAR(60),
  BALANCA_MARCA                VARCHAR(60),
  BALANCA_PARIDADE             VARCHAR(60),
  BALANCA_PORTA                VARCHAR(10),
  BALANCA_STOPBITS             VARCHAR(60),
  BALANCA_VELOCIDADE           VARCHAR(60),
  CAMINHO_SAT_DLL              VARCHAR(255),
  COLUNAS                      INTEGER,
  CONTINGENCIA                 VARCHAR(20),
  DATA_SISTEMA                 DATE,
  DATA_VERSAO                  TIMESTAMP,
  DELIVERY                     CHAR(1),
  EH_CAIXA                     CHAR(1),
  EMPRESA                      INTEGER,
  EMPRESA_ATIVA                INTEGER,
  ESPACO_ENTRE_LINHAS          VARCHAR(5),
  EXIBE_F3                     CHAR(1),
  EXIBE_F4                     CHAR(1),
  EXIBE_F5                     CHAR(1),
  EXIBE_F6                     CHAR(1),
  FLAG                         CHAR(1),
  IMPRESSORA_FORTESREPORT      VARCHAR(60),
  IMPRIME                      CHAR(1),
  IMPRIME_PREVIEW              CHAR(1),
  IP                           VARCHAR(50),
  L1                           INTEGER,
  L2                           INTEGER,
  L3                           INTEGER,
  L4                           INTEGER,
  LARGURA_BOBINA               INTEGER,
  LER_PESO                     CHAR(1),
  LINHAS_ENTRE_CUPOM           VARCHAR(5),
  LOGADO                       CHAR(1),
  MARGEM_DIREITA               NUMERIC(15,4),
  MARGEM_ESQUERDA              NUMERIC(15,4),
  MARGEM_INFERIOR              NUMERIC(15,4),
  MARGEM_SUPERIOR              NUMERIC(15,4),
  MODELO                       VARCHAR(30),
  MODELO_SAT_DLL               VARCHAR(60),
  NUMERACAO_INICIAL            INTEGER,
  NVIAS                        SMALLINT,
  PAGINA_CODIGO                VARCHAR(60),
  PORTA                        VARCHAR(100),
  QRCODE_LATERAL               CHAR(1),
  RESTAURANTE                  CHAR(1),
  SERIE                        VARCHAR(3),
  TAMANHO_FONTE                INTEGER,
  TARNELO                      CHAR(1),
  TEF_APLICACAO                VARCHAR(60),
  TEF_CONFIRMA_TRANS_AUTO      VARCHAR(60),
  TEF_GERENCIADOR              VARCHAR(60),
  TEF_LOG                      VARCHAR(60),
  TEF_PENDENCIA_INICIALIZACAO  VARCHAR(60),
  TEF_QRCODE                   VARCHAR(60),
  TEF_REGISTRO                 VARCHAR(60),
  TEF_SERVIDOR_PROD            VARCHAR(60),
  TEF_SUPORTA_DESCONTO         NUMERIC(15,2),
  TEF_SUPORTA_SAQUE            VARCHAR(60),
  TEF_TERMINAL_AUTOATENDIMENTO VARCHAR(60),
  TEF_TRANSACAO_PENDENTE       VARCHAR(60),
  TEF_VERSAO                   VARCHAR(60),
  TEF_VIA_CLIENTE              INTEGER,
  TEF_VIA_REDUZIDA             VARCHAR(60),
  TIPOFECHAMENTO               CHAR(1),
  TIPOIMPRESSORA               VARCHAR(2),
  TIPO_SAT_DLL                 VARCHAR(60),
  USAGAVETA                    CHAR(1),
  USAR_NUMERO_INICIAL          CHAR(1),
  USA_POS                      CHAR(1),
  USA_TEF                      CHAR(1),
  VELOCIDADE                   INTEGER,
  VERSAO                       SMALLINT,
  ZOROVEZIDA                   VARCHAR(50),
  CONSTRAINT PK_VENDAS_TERMINAIS PRIMARY KEY (NOME)
);
