-- Base schema: generators, insert rules and procedures the programs rely on.
-- (The generators, triggers and exception of the migration script are created by the script.)

CREATE SEQUENCE GEN_VENDAS_DETALHE_ID;
CREATE SEQUENCE GEN_NFE_MASTER_ID;
CREATE SEQUENCE GEN_PRE_VENDA_DETALHE_ID;

SET TERM ^ ;

-- A sale item inserted without a key takes the next value of its generator.
CREATE TRIGGER TRG_VENDAS_DETALHE_BI FOR VENDAS_DETALHE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN
    NEW.CODIGO = GEN_ID(GEN_VENDAS_DETALHE_ID, 1);
END^

-- A pre-sale item gets its key from the database when it is inserted.
CREATE TRIGGER TRG_PRE_VENDA_DETALHE_BI FOR PRE_VENDA_DETALHE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN
    NEW.CODIGO = GEN_ID(GEN_PRE_VENDA_DETALHE_ID, 1);
END^

-- IBS/CBS tax classification of a product for a document: the product's own class and CST;
-- the CST (when the product has none) and the rate reductions come from the official table,
-- for the row valid at the given date. One row, with nulls when the product has no class.
-- Arguments: kind of operation (1 sale, 0 service), product, date, document ("NFe", "NFCe",
-- "NFSe"), reserved.
CREATE PROCEDURE RESOLVE_CCLASSTRIB (
  TIPO_OPERACAO SMALLINT,
  COD_PRODUTO INTEGER,
  DATA_REF DATE,
  DOCUMENTO VARCHAR(10),
  RESERVADO INTEGER)
RETURNS (
  R_CCLASSTRIB VARCHAR(6),
  R_CST VARCHAR(3),
  R_PREDIBS NUMERIC(9,4),
  R_PREDCBS NUMERIC(9,4))
AS
BEGIN
  R_CCLASSTRIB = NULL;
  R_CST = NULL;
  R_PREDIBS = NULL;
  R_PREDCBS = NULL;
  SELECT NULLIF(TRIM(P.CCLASSTRIB), ''), NULLIF(TRIM(P.CST_IBS_CBS), '')
    FROM PRODUTO P
   WHERE P.CODIGO = :COD_PRODUTO
    INTO :R_CCLASSTRIB, :R_CST;
  IF (R_CCLASSTRIB IS NOT NULL) THEN
  BEGIN
    SELECT FIRST 1 COALESCE(:R_CST, O.CST_IBSCBS), O.PREDIBS, O.PREDCBS
      FROM CCLASSTRIB_OFICIAL O
     WHERE O.CCLASSTRIB = :R_CCLASSTRIB
       AND (O.DINIVIG IS NULL OR O.DINIVIG <= COALESCE(:DATA_REF, CURRENT_DATE))
       AND (O.DFIMVIG IS NULL OR O.DFIMVIG >= COALESCE(:DATA_REF, CURRENT_DATE))
      INTO :R_CST, :R_PREDIBS, :R_PREDCBS;
  END
  SUSPEND;
END^

SET TERM ; ^
