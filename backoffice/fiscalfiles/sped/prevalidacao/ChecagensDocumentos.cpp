// The checks over the run's staged documents (SPED_C100) and items (SPED_C170).
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// A text column trimmed (CHAR columns come padded); a missing value is empty.
QString Txt(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}

qlonglong Num(const QSqlQuery& q, int i)
{
    return q.value(i).toLongLong();
}

QString Dinheiro(const QSqlQuery& q, int i)
{
    return TSpedPreValidator::FormatarMoeda(Currency::fromVariant(q.value(i)));
}

QString Aspas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Items of the run's documents; the product's code and description (the item's own when the
// product is missing or has none) are read only for the listed rows.
const QString kItens =
    QStringLiteral("FROM SPED_C170 I JOIN SPED_C100 C ON C.CODIGO = I.FK_C100 WHERE C.FK_SPED = :SPED ");
// Fills two columns, the code and then the description, so indexes after it in a listing move by
// two. The code is NULL when the product has no PRODUTO row, and NULLIF turns a blank description
// into NULL so that COALESCE can fall back to the item's own.
const QString kItemCodDescr = QStringLiteral(
    "(SELECT P.CODIGO FROM PRODUTO P WHERE P.CODIGO = I.FK_PRODUTO), "
    "COALESCE((SELECT NULLIF(TRIM(P.DESCRICAO), '') FROM PRODUTO P WHERE P.CODIGO = I.FK_PRODUTO), I.DESCRICAO)");
// Documents that are not cancelled, late-cancelled, denied or a voided number.
const QString kAtivos = QStringLiteral("AND COALESCE(C.COD_SIT, '') NOT IN ('02', '03', '04', '05') ");
// The key trimmed, exactly 44 characters.
const QString kChave44 = QStringLiteral("AND CHAR_LENGTH(TRIM(C.CHV_NFE)) = 44 ");
// In the key 22 characters (UF 2, year and month 4, CNPJ 14, model 2) and the series of 3 come
// before the number, so it runs from 26 to 34.
const QString kNumeroChave = QStringLiteral("SUBSTRING(TRIM(C.CHV_NFE) FROM 26 FOR 9)");
const QString kSerieChave = QStringLiteral("SUBSTRING(TRIM(C.CHV_NFE) FROM 23 FOR 3)");

const QString kDescChaveCorrompida =
    QStringLiteral("A chave NFe (44 digitos) embute o numero e a serie do documento. Nestas notas ha letras ou outros "
                   "caracteres onde deveriam estar digitos, entao a chave esta corrompida e o PVA REJEITA o SPED. "
                   "Causa comum: chave digitada ou colada errada na importacao. Substitua a chave NFe de cada nota "
                   "listada pela correta.");

} // namespace

// The common part of the item checks. NUM_DOC and SER are columns 0 and 1, so the caller's Colunas
// start at index 2 in its Linha. Condicao is joined onto a WHERE clause and has to begin with AND;
// kItens supplies the space before it. Linha, Titulo and Descricao are left for the caller to fill
// before Listar.
TSpedPreValidator::TListagem TSpedPreValidator::ListagemItens(TInconsistenciaSeveridade Severidade,
                                                              const QString& Colunas, const QString& Condicao)
{
    TListagem l;
    l.Severidade = Severidade;
    l.Categoria = QStringLiteral("ITEM");
    l.Colunas = QStringLiteral("C.NUM_DOC, C.SER, ") + Colunas;
    l.De = kItens + Condicao;
    l.Ordem = QStringLiteral("ORDER BY C.NUM_DOC, I.CODIGO");
    l.Substantivo = QStringLiteral("item(ns)");
    return l;
}

// Compares NUM_DOC with the number inside the key, then lists apart the keys whose number part is
// not all digits. "000001234" in the key casts to 1234 and matches NUM_DOC 1234; compared as text,
// the leading zeros would make them differ. Keys that are not 44 characters long after trimming
// enter neither listing.
void TSpedPreValidator::ChecarChaveNumero()
{
    // Characters 26-34 must be digits before they are read as a number: a key with anything else
    // there is a finding of its own, and the comparison goes on for the other keys.
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isCritica;
    l.Categoria = QStringLiteral("DOCUMENTO");
    l.Colunas = QStringLiteral("C.NUM_DOC, C.SER, ") + kNumeroChave;
    // The CASE has no ELSE, so a part with a non-digit gives NULL, the <> is unknown and the row
    // drops out instead of failing the CAST. A NULL NUM_DOC drops out the same way and is left to
    // ChecarNumeroDocumento. The single arg() fills both %1.
    l.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED ") + kChave44 +
           QStringLiteral("AND (CASE WHEN %1 SIMILAR TO '[0-9]+' THEN CAST(%1 AS BIGINT) END) <> C.NUM_DOC")
               .arg(kNumeroChave);
    l.Ordem = QStringLiteral("ORDER BY C.NUM_DOC, C.CODIGO");
    // The number goes in first and fills %1; the two-text arg() then fills %2 and %3 in one pass,
    // so a "%" inside the first text is not taken for a placeholder.
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 serie %2 - numero na chave: %3").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2));
    };
    l.Substantivo = QStringLiteral("nota(s)");
    l.Titulo = QStringLiteral("%1 nota(s) com numero diferente da chave NFe");
    l.Descricao = QStringLiteral(
        "A chave NFe (44 digitos) embute o numero do documento. Quando nao bate, o PVA REJEITA o SPED. Causa comum: chave "
        "colada de outra nota por engano na importacao. Verifique cada nota listada e corrija o numero do documento OU "
        "substitua a chave NFe pela correta. Sem corrigir, o SPED nao passa no PVA.");
    Listar(l);

    // The copy keeps severity, category, order and noun; what differs is replaced below. The key
    // is printed whole, since its bad part alone would not identify it.
    TListagem c = l;
    c.Colunas = QStringLiteral("C.NUM_DOC, C.SER, TRIM(C.CHV_NFE)");
    c.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED ") + kChave44 +
           QStringLiteral("AND %1 NOT SIMILAR TO '[0-9]+'").arg(kNumeroChave);
    c.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 serie %2 - chave: %3").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2));
    };
    c.Titulo = QStringLiteral("%1 nota(s) com chave NFe sem digitos no numero (posicoes 26 a 34)");
    c.Descricao = kDescChaveCorrompida;
    Listar(c);
}

// Builds its finding directly instead of through ListagemItens and Listar, with two counts in the
// title: items and distinct documents. Both queries append the same `de`, so the count and the
// list speak of the same items. The status filter is this check's own and keeps COD_SIT '05',
// which kAtivos drops.
void TSpedPreValidator::ChecarItensNegativos()
{
    const QString de = kItens + QStringLiteral("AND COALESCE(C.COD_SIT, '') NOT IN ('02', '03', '04') "
                                               "AND (COALESCE(I.VL_OPR, 0) < 0 OR COALESCE(I.VL_BC_ICMS, 0) < 0 "
                                               "OR COALESCE(I.VL_ICMS, 0) < 0)");
    QSqlQuery conta = Consulta(QStringLiteral("SELECT COUNT(*) AS QTD, COUNT(DISTINCT C.CODIGO) AS NOTAS ") + de);
    if (!conta.next()) return;
    const int itens = conta.value(0).toInt();
    const int notas = conta.value(1).toInt();
    if (itens <= 0) return;
    // FIRST caps the rows read while the count above stays complete. The lowest VL_OPR comes
    // first, so a cut list keeps the most negative ones. An item may show VL_OPR and ICMS both
    // positive: then VL_BC_ICMS, which is not printed, is the negative one.
    QSqlQuery lista = Consulta(QStringLiteral("SELECT FIRST %1 C.NUM_DOC, C.SER, %2, I.VL_OPR, I.VL_ICMS ")
                                   .arg(LimiteLista)
                                   .arg(kItemCodDescr) +
                               de + QStringLiteral(" ORDER BY COALESCE(I.VL_OPR, 0), C.NUM_DOC, I.CODIGO"));
    QString detalhes;
    while (lista.next())
        detalhes += QStringLiteral("  NF #%1 ser %2, item %3 ").arg(Num(lista, 0)).arg(Txt(lista, 1), Txt(lista, 2)) +
                    Aspas(Txt(lista, 3)) +
                    QStringLiteral(" - VL_OPR: %1, ICMS: %2").arg(Dinheiro(lista, 4), Dinheiro(lista, 5)) +
                    QStringLiteral("\r\n");
    // The count less what the list could show: LimiteLista + 7 items print "e mais 7".
    if (itens > LimiteLista) detalhes += QStringLiteral("  ... e mais %1 item(ns)\r\n").arg(itens - LimiteLista);
    Adicionar(TInconsistenciaSeveridade::isAviso, QStringLiteral("ITEM"),
              QStringLiteral("%1 itens com valor negativo em %2 nota(s)").arg(itens).arg(notas),
              QStringLiteral(
                  "Estes itens tem VL_OPR, VL_BC_ICMS ou VL_ICMS NEGATIVO no banco, o que e rejeitado pelo SPED no "
                  "agregado C190. Causas comuns: devolucao mal cadastrada como saida, desconto maior que o total do "
                  "item, ou erro do Tarnelo. O sistema zera estes valores no agregado pra passar no PVA, MAS o ideal "
                  "e corrigir as notas no banco."),
              detalhes, itens);
}

// Looks at entries alone (IND_OPER '0') and adds the discount back before the test. VL_MERC 100
// with VL_DESC 10 covers items that sum to 110, so that document passes; items that sum to 120 get
// it listed with 10 missing.
void TSpedPreValidator::ChecarVlMerc()
{
    // SUM over no rows is NULL, so COALESCE gives 0 for a document without items. The same text is
    // the printed sum, part of the difference and the limit in the test, which keeps the three in
    // agreement.
    const QString soma =
        QStringLiteral("(SELECT COALESCE(SUM(I.VL_ITEM), 0) FROM SPED_C170 I WHERE I.FK_C100 = C.CODIGO)");
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isAviso;
    l.Categoria = QStringLiteral("DOCUMENTO");
    l.Colunas = QStringLiteral("C.NUM_DOC, C.SER, COALESCE(C.VL_MERC, 0), COALESCE(C.VL_DESC, 0), %1, "
                               "%1 - COALESCE(C.VL_MERC, 0) - COALESCE(C.VL_DESC, 0)")
                    .arg(soma);
    l.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED AND C.IND_OPER = '0' "
                          "AND COALESCE(C.VL_MERC, 0) + COALESCE(C.VL_DESC, 0) < %1")
               .arg(soma);
    l.Ordem = QStringLiteral("ORDER BY C.NUM_DOC, C.CODIGO");
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser %2 - VL_MERC: %3, VL_DESC: %4, soma itens: %5 (falta %6)")
            .arg(Num(q, 0))
            .arg(Txt(q, 1), Dinheiro(q, 2), Dinheiro(q, 3), Dinheiro(q, 4), Dinheiro(q, 5));
    };
    l.Substantivo = QStringLiteral("nota(s)");
    l.Titulo = QStringLiteral("%1 nota(s) com valor da mercadoria menor que soma dos itens");
    l.Descricao =
        QStringLiteral("O VL_MERC do C100 (total da nota) deve ser >= soma dos VL_ITEM dos itens. O sistema corrige "
                       "usando o maior dos dois na geracao, mas a divergencia indica que a importacao da nota veio "
                       "com totais inconsistentes.");
    Listar(l);
}

// For exits (IND_OPER '1' and a CFOP in 5, 6 or 7) lists the items with CST_IPI below 50: '49' is
// listed, '50' and '99' are not, and 'AB' becomes -1 and is listed. The digit test in the CASE
// guards the CAST, which would end the query in an error on such text. A blank or NULL CST_IPI is
// left out.
void TSpedPreValidator::ChecarCstIpiSaida()
{
    // A CST_IPI that is no number is no exit code either: listed with the low ones.
    TListagem l =
        ListagemItens(TInconsistenciaSeveridade::isAviso, kItemCodDescr + QStringLiteral(", I.CFOP, TRIM(I.CST_IPI)"),
                      QStringLiteral("AND C.IND_OPER = '1' AND SUBSTRING(I.CFOP FROM 1 FOR 1) IN ('5', '6', '7') "
                                     "AND TRIM(I.CST_IPI) <> '' AND (CASE WHEN TRIM(I.CST_IPI) SIMILAR TO '[0-9]+' "
                                     "THEN CAST(TRIM(I.CST_IPI) AS INTEGER) ELSE -1 END) < 50"));
    // Indexes 0 and 1 come from ListagemItens, 2 and 3 from kItemCodDescr, then CFOP is 4 and
    // CST_IPI is 5.
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser %2, item %3 ").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2)) + Aspas(Txt(q, 3)) +
               QStringLiteral(" - CFOP: %1, CST_IPI: %2 (deveria ser >= 50)").arg(Txt(q, 4), Txt(q, 5));
    };
    l.Titulo = QStringLiteral("%1 item(ns) com CST_IPI invalido em nota de saida");
    l.Descricao =
        QStringLiteral("Para CFOP de saida (5xxx, 6xxx, 7xxx), o CST_IPI deve ser >= 50 (ex.: 50 = tributada, 51 = "
                       "aliquota zero, 52 = isenta, 99 = outras saidas). CST < 50 e codigo de ENTRADA e o PVA "
                       "rejeita. Verifique o cadastro fiscal dos produtos listados.");
    Listar(l);
}

// Judges CST_ICMS by its length and its last two digits. LPAD brings a two-digit code to three:
// '60' becomes '060', whose '60' is accepted, while '001' leaves '01' and is listed. The length
// test stands beside it so that a one-digit '0' is not padded to '000' and accepted. NULL and
// blank codes are not reported here.
void TSpedPreValidator::ChecarCstIcms()
{
    TListagem l = ListagemItens(
        TInconsistenciaSeveridade::isCritica, kItemCodDescr + QStringLiteral(", I.CFOP, I.CST_ICMS"),
        kAtivos + QStringLiteral("AND I.CST_ICMS IS NOT NULL AND TRIM(I.CST_ICMS) <> '' "
                                 "AND (CHAR_LENGTH(TRIM(I.CST_ICMS)) NOT IN (2, 3) "
                                 "OR SUBSTRING(LPAD(TRIM(I.CST_ICMS), 3, '0') FROM 2 FOR 2) "
                                 "NOT IN ('00', '10', '20', '30', '40', '41', '50', '51', '60', '70', '90'))"));
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser %2, item %3 ").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2)) + Aspas(Txt(q, 3)) +
               QStringLiteral(" - CFOP: %1, CST_ICMS: ").arg(Txt(q, 4)) + Aspas(Txt(q, 5)) +
               QStringLiteral(" (invalido)");
    };
    l.Titulo = QStringLiteral("%1 item(ns) com CST_ICMS invalido");
    l.Descricao = QStringLiteral(
        "O CST_ICMS deve ser um codigo da Tabela B do SPED: 3 digitos onde o 1o e a origem (0-8) e os 2 ultimos sao da CST: "
        "00, 10, 20, 30, 40, 41, 50, 51, 60, 70 ou 90. Exemplos validos: 000, 010, 060, 102, 290. Codigos como \"001\" sao "
        "invalidos e o PVA REJEITA o SPED. Causa comum: produto cadastrado com CSOSN (Simples) num cliente que e Lucro "
        "Presumido/Real, ou erro de digitacao. Para corrigir: CADASTROS > PRODUTOS, abrir cada produto listado e ajustar a "
        "CST no cadastro fiscal.");
    Listar(l);
}

// Compares the document's series with the key's as numbers, so SER "1" matches "001" while "10"
// against "101" is listed. A blank SER counts as 0 and matches "000" in the key. Keys whose series
// is not all digits then get a listing of their own.
void TSpedPreValidator::ChecarSerieChave()
{
    // The key's series must be digits before it is read as a number (a key with anything else
    // there is a finding of its own); a SER that is no number never matches the key.
    const QString serie = QStringLiteral("COALESCE(NULLIF(TRIM(C.SER), ''), '0')");
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isCritica;
    l.Categoria = QStringLiteral("DOCUMENTO");
    l.Colunas = QStringLiteral("C.NUM_DOC, C.SER, C.COD_MOD, C.COD_SIT, ") + kSerieChave;
    // The order of the WHEN branches matters. A key series with a non-digit gives 0 first and is
    // left to the second listing, a SER with a non-digit gives 1, and the casts come once both are
    // known to be digits. Moved up, a cast could fail and end the whole query.
    l.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED ") + kChave44 +
           QStringLiteral("AND (CASE WHEN %1 NOT SIMILAR TO '[0-9]+' THEN 0 WHEN %2 NOT SIMILAR TO '[0-9]+' THEN 1 "
                          "WHEN CAST(%1 AS INTEGER) <> CAST(%2 AS INTEGER) THEN 1 ELSE 0 END) = 1")
               .arg(kSerieChave, serie);
    l.Ordem = QStringLiteral("ORDER BY C.NUM_DOC, C.CODIGO");
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser ").arg(Num(q, 0)) + Aspas(Txt(q, 1)) +
               QStringLiteral(" mod %1 cod_sit %2 - serie na chave: ").arg(Txt(q, 2), Txt(q, 3)) + Aspas(Txt(q, 4));
    };
    l.Substantivo = QStringLiteral("nota(s)");
    l.Titulo = QStringLiteral("%1 nota(s) com SER diferente da serie na chave NFe");
    l.Descricao = QStringLiteral(
        "A chave NFe (44 digitos) embute a SERIE nas posicoes 23-25 (3 digitos). Quando o campo SER no cadastro nao bate com "
        "isso, o PVA REJEITA. Causa comum: alguem digitou a serie truncada (ex.: \"10\" no lugar de \"101\") ou colou chave de "
        "outra nota. Para corrigir: ir ate a nota e ajustar a serie OU substituir a chave NFe pela correta. Sem corrigir, o "
        "SPED nao passa no PVA.");
    Listar(l);

    // A key with "A01" in positions 23 to 25 lands here and not in the listing above, so no
    // document appears in both.
    TListagem c = l;
    c.Colunas = QStringLiteral("C.NUM_DOC, C.SER, TRIM(C.CHV_NFE)");
    c.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED ") + kChave44 +
           QStringLiteral("AND %1 NOT SIMILAR TO '[0-9]+'").arg(kSerieChave);
    c.Ordem = QStringLiteral("ORDER BY C.NUM_DOC, C.CODIGO");
    c.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 serie %2 - chave: %3").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2));
    };
    c.Titulo = QStringLiteral("%1 nota(s) com chave NFe sem digitos na serie (posicoes 23 a 25)");
    c.Descricao = kDescChaveCorrompida;
    Listar(c);
}

// Lists a missing CFOP, a length other than 4 and a first digit outside 1, 2, 3, 5, 6 and 7: '510'
// fails on length, '4102' on the first digit. IS NULL is asked separately because the other tests
// are unknown on NULL and would let the item through.
void TSpedPreValidator::ChecarCfopVazio()
{
    TListagem l = ListagemItens(
        TInconsistenciaSeveridade::isCritica,
        QStringLiteral("C.COD_MOD, ") + kItemCodDescr + QStringLiteral(", I.CFOP"),
        kAtivos + QStringLiteral("AND (I.CFOP IS NULL OR TRIM(I.CFOP) = '' OR CHAR_LENGTH(TRIM(I.CFOP)) <> 4 "
                                 "OR SUBSTRING(TRIM(I.CFOP) FROM 1 FOR 1) NOT IN ('1', '2', '3', '5', '6', '7'))"));
    l.Linha = [](const QSqlQuery& q) {
        const QString cfop = Txt(q, 5);
        return QStringLiteral("  NF #%1 ser %2 mod %3, item %4 ").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2), Txt(q, 3)) +
               Aspas(Txt(q, 4)) + QStringLiteral(" - CFOP: ") +
               (cfop.isEmpty() ? QStringLiteral("(vazio)") : Aspas(cfop));
    };
    l.Titulo = QStringLiteral("%1 item(ns) com CFOP invalido ou vazio");
    l.Descricao = QStringLiteral(
        "O CFOP e OBRIGATORIO em todo item, deve ter 4 digitos e comecar com 1, 2, 3 (entrada), 5, 6 ou 7 (saida). Sem isso, "
        "o PVA REJEITA com \"Conteudo de Campo invalido\" no C170/C190. Causa comum: importacao incompleta do XML da nota, "
        "item incluido manualmente sem preencher CFOP, ou cadastro do produto sem CFOP padrao. Para corrigir: ir em cada nota "
        "listada e preencher CFOP nos itens, ou refazer importacao a partir do XML original.");
    Listar(l);
}

namespace {
// Kept with its parentheses so that it can follow NOT IN directly. Codes are compared as text, so
// a one-digit '1' is not '01' and is listed as invalid.
const QString kCstPisCofinsValidos = QStringLiteral(
    "('01', '02', '03', '04', '05', '06', '07', '08', '09', '49', '50', '51', '52', '53', '54', '55', '56', "
    "'60', '61', '62', '63', '64', '65', '66', '70', '71', '72', '73', '74', '75', '98', '99')");
// A subset of the list above: these codes are valid in themselves and a finding only on an entry.
const QString kCstSaida = QStringLiteral("('01', '02', '03', '04', '05', '06', '07', '08', '09')");
} // namespace

// Runs the same listing for either column. Coluna goes into the SQL as text, because a column name
// cannot be a bound parameter, so it must stay a literal of the code, as ChecarCstPis and
// ChecarCstCofins pass it. NULL and blank codes are not reported.
void TSpedPreValidator::ChecarCstContribuicao(const QString& Coluna, const QString& Descricao)
{
    // CST_PIS and CST_COFINS are told apart only by the column and the texts.
    TListagem l = ListagemItens(
        TInconsistenciaSeveridade::isCritica, QStringLiteral("C.COD_MOD, %1, I.%2").arg(kItemCodDescr, Coluna),
        kAtivos + QStringLiteral("AND I.%1 IS NOT NULL AND TRIM(I.%1) <> '' AND TRIM(I.%1) NOT IN ").arg(Coluna) +
            kCstPisCofinsValidos);
    l.Linha = [Coluna](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser %2 mod %3, item %4 ").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2), Txt(q, 3)) +
               Aspas(Txt(q, 4)) + QStringLiteral(" - %1: ").arg(Coluna) + Aspas(Txt(q, 5));
    };
    // %1 has to remain for the item count. Coluna is joined with + because an arg() here would put
    // the column's name in that place.
    l.Titulo = QStringLiteral("%1 item(ns) com ") + Coluna + QStringLiteral(" invalido");
    l.Descricao = Descricao;
    Listar(l);
}

void TSpedPreValidator::ChecarCstPis()
{
    ChecarCstContribuicao(
        QStringLiteral("CST_PIS"),
        QStringLiteral("CST_PIS deve ser um codigo da Tabela 4.3.3 oficial: 01-09 (saidas), 49 (monofasico), 50-66 "
                       "(entrada com credito), 70-75 (entrada sem credito), 98 ou 99. Outros valores sao REJEITADOS "
                       "pelo PVA. Para corrigir: CADASTROS > PRODUTOS, abrir cada produto e ajustar a CST_PIS."));
}

void TSpedPreValidator::ChecarCstCofins()
{
    ChecarCstContribuicao(
        QStringLiteral("CST_COFINS"),
        QStringLiteral("CST_COFINS deve ser um codigo da Tabela 4.3.4 oficial. Mesma estrutura do CST_PIS: 01-09, 49, "
                       "50-66, 70-75, 98, 99. Outros valores REJEITADOS pelo PVA. Para corrigir: CADASTROS > "
                       "PRODUTOS, abrir cada produto e ajustar a CST_COFINS."));
}

// Catches exit codes on entries, which ChecarCstPis and ChecarCstCofins let through because 01 to
// 09 are on their valid list. One column is enough: CFOP 1102 with CST_PIS 50 and CST_COFINS 01 is
// listed, and the line prints both codes, the fitting one included. The entry is told by the
// CFOP's first digit, not by IND_OPER.
void TSpedPreValidator::ChecarCstPisCofinsEntrada()
{
    TListagem l = ListagemItens(
        TInconsistenciaSeveridade::isCritica, kItemCodDescr + QStringLiteral(", I.CFOP, I.CST_PIS, I.CST_COFINS"),
        kAtivos + QStringLiteral("AND SUBSTRING(I.CFOP FROM 1 FOR 1) IN ('1', '2', '3') AND (TRIM(I.CST_PIS) IN %1 "
                                 "OR TRIM(I.CST_COFINS) IN %1)")
                      .arg(kCstSaida));
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  NF #%1 ser %2, item %3 ").arg(Num(q, 0)).arg(Txt(q, 1), Txt(q, 2)) + Aspas(Txt(q, 3)) +
               QStringLiteral(" - CFOP %1 entrada com CST_PIS=%2 CST_COFINS=%3 (deveriam ser >= 49)")
                   .arg(Txt(q, 4), Txt(q, 5), Txt(q, 6));
    };
    l.Titulo = QStringLiteral("%1 item(ns) com CST PIS/COFINS de saida em nota de entrada");
    l.Descricao = QStringLiteral(
        "Para CFOP de ENTRADA (1, 2, 3), CST_PIS e CST_COFINS devem ser: 49 (monofasico), 50-66 (entrada com credito), 70-75 "
        "(entrada sem credito), 98 ou 99. CST 01-09 sao codigos de SAIDA - PVA rejeita. Causa comum: produto cadastrado com "
        "CST de saida e sistema usa o mesmo nas entradas. Para corrigir: ajustar o cadastro fiscal dos produtos listados, ou "
        "acertar item-a-item na nota.");
    Listar(l);
}

// Sets the item's CFOP against the document's direction: IND_OPER '0' with 5102, or '1' with 1102,
// is listed. An empty CFOP or one with another first digit matches neither branch and is left to
// ChecarCfopVazio. kAtivos is not applied, so cancelled documents are covered too.
void TSpedPreValidator::ChecarCfopIndOper()
{
    TListagem l = ListagemItens(
        TInconsistenciaSeveridade::isAviso, QStringLiteral("C.IND_OPER, ") + kItemCodDescr + QStringLiteral(", I.CFOP"),
        QStringLiteral("AND ((C.IND_OPER = '0' AND SUBSTRING(I.CFOP FROM 1 FOR 1) IN ('5', '6', '7')) "
                       "OR (C.IND_OPER = '1' AND SUBSTRING(I.CFOP FROM 1 FOR 1) IN ('1', '2', '3')))"));
    l.Linha = [](const QSqlQuery& q) {
        const QString direcao = Txt(q, 2) == QLatin1String("0") ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA");
        return QStringLiteral("  NF #%1 ser %2 (%3), item %4 ").arg(Num(q, 0)).arg(Txt(q, 1), direcao, Txt(q, 3)) +
               Aspas(Txt(q, 4)) + QStringLiteral(" - CFOP: %1 (incompativel)").arg(Txt(q, 5));
    };
    l.Titulo = QStringLiteral("%1 item(ns) com CFOP que nao bate com tipo da nota");
    l.Descricao = QStringLiteral(
        "Notas de ENTRADA usam CFOP comecando em 1 (mesmo estado), 2 (outro estado) ou 3 (exterior). Notas de SAIDA usam "
        "CFOP comecando em 5, 6 ou 7. A mistura indica erro de cadastro: pode ser devolucao lancada como saida normal, ou "
        "direcao da nota invertida na importacao. Verifique caso a caso.");
    Listar(l);
}

// Finds the documents that ChecarChaveNumero cannot see, since a NULL NUM_DOC does not compare as
// different from the key. With no number to print, the line identifies the document by direction,
// model, series, date, participant and, when present, key.
void TSpedPreValidator::ChecarNumeroDocumento()
{
    // The staging keeps a purchase whose number is no whole number without NUM_DOC (and logs it);
    // the file cannot carry it like that.
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isCritica;
    l.Categoria = QStringLiteral("DOCUMENTO");
    l.Colunas = QStringLiteral("C.CODIGO, C.IND_OPER, C.COD_MOD, C.SER, C.DT_DOC, C.FK_PARTICIPANTES, TRIM(C.CHV_NFE)");
    l.De = QStringLiteral("FROM SPED_C100 C WHERE C.FK_SPED = :SPED AND C.NUM_DOC IS NULL");
    l.Ordem = QStringLiteral("ORDER BY C.DT_DOC, C.CODIGO");
    l.Linha = [](const QSqlQuery& q) {
        const QString direcao = Txt(q, 1) == QLatin1String("0") ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA");
        // The five texts go in through one arg() call, so a "%2" inside one of them is not
        // replaced by the next. A NULL date formats as empty text.
        QString s = QStringLiteral("  Nota de %1 mod %2 ser %3 de %4, participante %5")
                        .arg(direcao, Txt(q, 2), Txt(q, 3), q.value(4).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                             Txt(q, 5));
        if (!Txt(q, 6).isEmpty()) s += QStringLiteral(", chave ") + Txt(q, 6);
        return s + QStringLiteral(" - sem numero do documento");
    };
    l.Substantivo = QStringLiteral("nota(s)");
    l.Titulo = QStringLiteral("%1 nota(s) sem numero do documento (NUM_DOC)");
    l.Descricao = QStringLiteral(
        "O numero do documento (NUM_DOC) e obrigatorio no C100 e o PVA REJEITA nota sem ele. Estas notas vieram com um numero "
        "que nao e inteiro (letras, tracos ou espacos no numero da nota de compra) e foram importadas sem numero; o log de "
        "diagnostico do SPED mostra o numero digitado. Para corrigir: abrir a compra, acertar o numero da nota (so digitos) "
        "e gerar o SPED novamente.");
    Listar(l);
}
