// The documents of the period into the staging headers and items (purchases, own entry NF-e,
// NFC-e, exit NF-e), their C190 consolidation and the card totals of register 1601.
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/dados/Dados.h"
#include "common/db/ColunasConsulta.h"
#include "common/db/TransacaoDados.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <optional>

namespace {

// The four sources share one import routine, and this value picks the query, the status codes, the
// participant prefix and the column names there. A new kind must be handled in each of those
// choices, because both switches send unknown values down the NF-e branch.
enum TipoDocumento { kCompra, kEntradaNFe, kNFCe, kSaidaNFe };

// A column name the record lacks gives an invalid QVariant here, not an error, so a misspelt
// column name does not stop the import at this point.
Currency Val(const QSqlRecord& r, const char* c)
{
    return Currency::fromVariant(r.value(QString::fromLatin1(c)));
}

// Trimming matters because Firebird pads CHAR columns with blanks: a status stored as "F " must
// still equal "F" in the comparisons below.
QString Txt(const QSqlRecord& r, const char* c)
{
    return r.value(QString::fromLatin1(c)).toString().trimmed();
}

// QSqlQuery::exec reports failure only by returning false. Throwing makes a failed insert leave
// the step before its Confirma, so a half-filled step is never confirmed.
void Exec(QSqlQuery& q)
{
    if (!q.exec()) throw ErroBanco(q.lastError(), q.lastQuery());
}

// Empty text is staged as a typed NULL, so an absent series, key or CST does not become an empty
// string in the table.
QVariant Texto(const QString& s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Rounds to cents at the moment of binding, after the sums are done, so intermediate values such
// as the ratio of a purchase keep their precision. The quantity, the item value and the ICMS, ST,
// PIS and COFINS rates bypass it and are staged unrounded.
QVariant Dinheiro(const Currency& c)
{
    return c.roundCents().toVariant();
}

// IND_PGTO is the literal '9', so the 27 columns have 26 placeholders. The values are bound by
// position: the addBindValue calls must follow this column order and skip IND_PGTO, or later
// values land in the wrong columns.
const char* const kInsereC100 =
    "INSERT INTO SPED_C100 (CODIGO, FK_SPED, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE, DT_DOC, DT_E_S, "
    "VL_DOC, IND_PGTO, VL_DESC, VL_MERC, IND_FRT, VL_SEGURO, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, "
    "VL_IPI, VL_PIS, VL_COFINS, VL_FRETE, FK_PARTICIPANTES) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '9', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The binding order is again the column order, with IND_MOV fixed at '0' between VL_DESC and CFOP:
// 30 columns, 29 bound values.
const char* const kInsereC170 =
    "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, VL_DESC, IND_MOV, CFOP, "
    "CST_ICMS, VL_BC_ICMS, ALIQ_ICM, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST, CST_IPI, VL_BC_IPI, ALIQ_IPI, VL_IPI, "
    "CST_PIS, VL_BC_PIS, ALIQ_PIS_PERC, VL_PIS, CST_COFINS, VL_BC_COFINS, ALIQ_COFINS_PERC, VL_COFINS, VL_OPR) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

} // namespace

// Turns the exit-side CST found on an entry item into an entry-side one: "01" to "06" become "50",
// "07" becomes "71", "08" becomes "74", "09" becomes "72" and "49" becomes "99". Other codes come
// back trimmed but otherwise unchanged, so "70" stays "70" and an empty code stays empty.
QString TDadosSped::CstPisEntrada(const QString& cst)
{
    const QString c = cst.trimmed();
    if (c == QLatin1String("01") || c == QLatin1String("02") || c == QLatin1String("03") || c == QLatin1String("04") ||
        c == QLatin1String("05") || c == QLatin1String("06"))
        return QStringLiteral("50");
    if (c == QLatin1String("07")) return QStringLiteral("71");
    if (c == QLatin1String("08")) return QStringLiteral("74");
    if (c == QLatin1String("09")) return QStringLiteral("72");
    if (c == QLatin1String("49")) return QStringLiteral("99");
    return c;
}

// Only "02" changes, to "01". ImportaDocumentos applies this to exit NF-e items; NFC-e items keep
// their CST_PIS as read.
QString TDadosSped::CstPisSaida(const QString& cst)
{
    const QString c = cst.trimmed();
    return c == QLatin1String("02") ? QStringLiteral("01") : c;
}

void TDadosSped::ImportaEntradaCompra(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    ImportaDocumentos(kCompra, dtini, dtfim, Empresa);
}

void TDadosSped::ImportaEntradaNFe(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    ImportaDocumentos(kEntradaNFe, dtini, dtfim, Empresa);
}

void TDadosSped::ImportaSaidaNCFe(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    ImportaDocumentos(kNFCe, dtini, dtfim, Empresa);
}

void TDadosSped::ImportaSaidaNFe(const QDate& dtini, const QDate& dtfim, int Empresa)
{
    ImportaDocumentos(kSaidaNFe, dtini, dtfim, Empresa);
}

// One pass for all four kinds: each header row becomes a SPED_C100 row, and its items, when its
// status allows them, become SPED_C170 rows tied to it by the new code. Units, products and
// participants are staged on the way when missing. It inserts under CodSped and deletes nothing,
// so the tables must have been cleared and CodSped set before it runs.
void TDadosSped::ImportaDocumentos(int tipo, const QDate& dtini, const QDate& dtfim, int Empresa)
{
    CarregaStaging(Empresa);
    // Decided once per step: it chooses whether the items' CST_ICMS comes from the CSOSN or from
    // the CST with the product's origin.
    const bool sn = EhSimplesNacional();
    QString sqlCab, sqlItens, passo;
    QVariantList params;
    switch (tipo) {
    case kCompra:
        passo = QStringLiteral("ImportaEntradaCompra");
        // The period filters on the entry date, not the issue date, so a purchase issued in one
        // month and received in the next belongs to the month of receipt. Status C is read too,
        // because a cancelled purchase is still staged as a header.
        sqlCab = QStringLiteral("SELECT * FROM COMPRA WHERE DTENTRADA BETWEEN ? AND ? AND STATUS IN ('F', 'C') "
                                "AND MODELO IN ('01', '1B', '04', '55', '65') AND EMPRESA = ? ORDER BY NR_NOTA, ID");
        params = {dtini, dtfim, Empresa};
        // The product is a LEFT JOIN so that an item whose product row is gone is still read; its
        // P_ columns are then NULL, which gives origin 0 and no description.
        sqlItens = QStringLiteral("SELECT I.*, P.ORIGEM AS P_ORIGEM, P.UNIDADE AS P_UNIDADE, P.DESCRICAO AS P_DESCRICAO FROM COMPRA_ITENS I "
                                  "LEFT JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO WHERE I.FK_COMPRA = ? ORDER BY I.ITEM, I.ID");
        break;
    case kEntradaNFe:
        passo = QStringLiteral("ImportaEntradaNFe");
        // NFE_MASTER holds both directions, and the type of the header's CFOP separates them: 'E'
        // here, 'S' in the exit query. The inner join leaves out a note whose CFOP is not in the
        // CFOP table.
        sqlCab = QStringLiteral("SELECT N.* FROM NFE_MASTER N JOIN CFOP F ON F.CODIGO = N.CFOP WHERE N.DATA_EMISSAO BETWEEN ? AND ? "
                                "AND N.SITUACAO IN ('2', '3', '6') AND N.ID_EMITENTE = ? AND F.TIPO = 'E' ORDER BY N.NUMERO, N.CODIGO");
        params = {dtini, dtfim, Empresa};
        break;
    case kNFCe:
        passo = QStringLiteral("ImportaSaidaNCFe");
        sqlCab = QStringLiteral("SELECT * FROM NFCE_MASTER WHERE DATA_EMISSAO BETWEEN ? AND ? AND FKEMPRESA = ? "
                                "AND SITUACAO IN ('T', 'C') ORDER BY CODIGO");
        params = {dtini, dtfim, Empresa};
        sqlItens = QStringLiteral("SELECT I.*, P.ORIGEM AS P_ORIGEM, P.UNIDADE AS P_UNIDADE, P.DESCRICAO AS P_DESCRICAO FROM NFCE_DETALHE I "
                                  "LEFT JOIN PRODUTO P ON P.CODIGO = I.ID_PRODUTO WHERE I.FKVENDA = ? ORDER BY I.ITEM, I.CODIGO");
        break;
    default:
        passo = QStringLiteral("ImportaSaidaNFe");
        // Status '5' is read for exits only, so the voided-number case (COD_SIT 05) in the loop
        // arises only from this query.
        sqlCab = QStringLiteral("SELECT N.* FROM NFE_MASTER N JOIN CFOP F ON F.CODIGO = N.CFOP WHERE N.DATA_EMISSAO BETWEEN ? AND ? "
                                "AND N.FKEMPRESA = ? AND F.TIPO = 'S' AND N.SITUACAO IN ('2', '3', '5', '6') ORDER BY N.CODIGO");
        params = {dtini, dtfim, Empresa};
        break;
    }
    // Both NF-e kinds read their items from the same table, so they share this query.
    if (tipo == kEntradaNFe || tipo == kSaidaNFe)
        sqlItens = QStringLiteral("SELECT I.*, P.ORIGEM AS P_ORIGEM, P.UNIDADE AS P_UNIDADE, P.DESCRICAO AS P_DESCRICAO FROM NFE_DETALHE I "
                                  "LEFT JOIN PRODUTO P ON P.CODIGO = I.ID_PRODUTO WHERE I.FKNFE = ? ORDER BY I.ITEM, I.CODIGO");

    // The rows are read by position under the columns' names taken once (the driver's record()
    // asks the catalogue again at every call); the items' query is prepared once for the step.
    QSqlQuery fonte = ConsultaSped(m_dados.Conexao(), sqlCab, params);
    const TColunasConsulta colunasCab(fonte);
    QSqlQuery it(m_dados.Conexao());
    it.setForwardOnly(true);
    // High precision makes the driver hand decimals over as text, so amounts do not pass through a
    // binary double before they become Currency.
    it.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!it.prepare(sqlItens)) throw ErroBanco(it.lastError(), sqlItens);
    // The item columns are known only after the items' query has run, so this stays empty until
    // the first document with items fills it; later documents reuse it.
    std::optional<TColunasConsulta> colunasItens;
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery c100(m_dados.Conexao());
    c100.prepare(QLatin1String(kInsereC100));
    QSqlQuery c170(m_dados.Conexao());
    c170.prepare(QLatin1String(kInsereC170));
    int documentos = 0, itens = 0;
    while (fonte.next()) {
        const QSqlRecord d = colunasCab.Linha(fonte);
        const QString sit = Txt(d, tipo == kCompra ? "STATUS" : "SITUACAO");
        QString codSit;
        bool comItens = false, comValores = true;
        switch (tipo) {
        case kCompra:
            // A finished purchase is regular (00) and goes in with items. The only other status
            // the query lets through is C, which becomes 02 and is staged as a header alone.
            codSit = sit == QLatin1String("F") ? QStringLiteral("00") : QStringLiteral("02");
            comItens = sit == QLatin1String("F");
            break;
        case kNFCe:
            codSit = sit == QLatin1String("T") ? QStringLiteral("00") : QStringLiteral("02");
            comItens = sit == QLatin1String("T");
            break;
        default:
            // For NF-e, 2 becomes 00, 3 becomes 02, 6 becomes 04 and what remains becomes 05.
            // Exits bring items only with status 2, while own entries bring them with each status
            // read.
            codSit = sit == QLatin1String("2")   ? QStringLiteral("00")
                     : sit == QLatin1String("3") ? QStringLiteral("02")
                     : sit == QLatin1String("6") ? QStringLiteral("04")
                                                 : QStringLiteral("05");
            comItens = tipo == kEntradaNFe || sit == QLatin1String("2");
            comValores = codSit != QLatin1String("05"); // a voided number carries no values
            break;
        }

        // The participant: the supplier or the counterpart, staged when missing (none for an NFC-e).
        QVariant participante(QMetaType(QMetaType::LongLong));
        const int pessoa = d.value(tipo == kCompra ? QStringLiteral("FORNECEDOR") : QStringLiteral("ID_CLIENTE")).toInt();
        // The prefix separates the roles of one person: 1 for suppliers and counterparts of
        // entries, 2 for customers. Person 45 is participant 145 as a supplier and 245 as a
        // customer. Importa1601 uses 3 in the same way.
        const QString prefixo = (tipo == kCompra || tipo == kEntradaNFe) ? QStringLiteral("1") : QStringLiteral("2");
        if (pessoa > 0) {
            participante = (prefixo + QString::number(pessoa)).toLongLong();
            if (tipo != kNFCe) GarantirParticipante(prefixo, pessoa, Empresa);
        }

        // The document number: a text that is no whole number is staged without it, with a warning.
        QVariant numDoc(QMetaType(QMetaType::Int));
        if (tipo == kCompra) {
            bool ok = false;
            // NR_NOTA is free text, while NUM_DOC takes a 32-bit integer. "000123" is staged as
            // 123; "12A", an empty text, a negative number or one above 2147483647 leaves NUM_DOC
            // NULL and logs the warning.
            const qlonglong n = Txt(d, "NR_NOTA").toLongLong(&ok);
            if (ok && n >= 0 && n <= 2147483647)
                numDoc = int(n);
            else
                RegistraDiagnostico(passo, QStringLiteral("AVISO: compra %1 com NR_NOTA '%2' que não é um número inteiro; "
                                                          "documento gravado sem NUM_DOC")
                                               .arg(Txt(d, "ID"), Txt(d, "NR_NOTA")));
        } else {
            numDoc = d.value(QStringLiteral("NUMERO"));
        }

        // The unexplained difference of a purchase.
        Currency diferenca, razao;
        if (tipo == kCompra && comItens) {
            const Currency s = Val(d, "SUBTOTAL") + Val(d, "FRETE") + Val(d, "SEGURO") + Val(d, "DESPESAS") -
                               Val(d, "DESCONTO") + Val(d, "TOTAL_IPI") + Val(d, "TOTAL_ST");
            const Currency total = Val(d, "TOTAL");
            // Only a total above the sum of its parts leaves a difference; otherwise it stays
            // zero. With SUBTOTAL 100, FRETE 10, the other parts zero and TOTAL 115, the sum is
            // 110 and the difference 5. It is added to the header's other expenses (VL_OUT_DA).
            if (!(s > total)) diferenca = total - s;
            // Spreads the difference over the ICMS base: a difference of 5 on a BASE_ICM of 50
            // gives 0.1 for each unit of base. Without a base the ratio stays zero, which also
            // avoids dividing by zero.
            if (Val(d, "BASE_ICM") > Currency()) razao = diferenca / Val(d, "BASE_ICM");
        }

        // Kept in a variable because the items below point to it through FK_C100.
        const int codigo = ProximoCodigo(QStringLiteral("SPED_C100"));
        const bool compra = tipo == kCompra, nfce = tipo == kNFCe;
        // For a voided number the amounts are bound as NULL, not as 0.00. The zero() helper
        // follows the same rule, so both can be used for the same document without mixing the two.
        auto v = [&](const char* c) { return comValores ? Dinheiro(Val(d, c)) : QVariant(QMetaType(QMetaType::QString)); };
        auto zero = [&]() { return comValores ? Dinheiro(Currency()) : QVariant(QMetaType(QMetaType::QString)); };
        c100.addBindValue(codigo);
        c100.addBindValue(CodSped);
        c100.addBindValue((tipo == kCompra || tipo == kEntradaNFe) ? QStringLiteral("0") : QStringLiteral("1"));
        // A purchase is a third party's document (1); the NF-e and NFC-e are the company's own
        // issue (0). Hence also the model: a purchase keeps the one it was entered with, the
        // others are fixed at 65 or 55.
        c100.addBindValue(compra ? QStringLiteral("1") : QStringLiteral("0"));
        c100.addBindValue(compra ? Txt(d, "MODELO").left(2) : nfce ? QStringLiteral("65") : QStringLiteral("55"));
        c100.addBindValue(codSit);
        c100.addBindValue(Texto(Txt(d, "SERIE").left(2)));
        c100.addBindValue(numDoc);
        c100.addBindValue(Texto(Txt(d, "CHAVE").left(50)));
        // Only a purchase has separate issue and entry dates. For the company's own documents the
        // issue date fills both DT_DOC and DT_E_S.
        c100.addBindValue(d.value(compra ? QStringLiteral("DTEMISSAO") : QStringLiteral("DATA_EMISSAO")).toDate());
        c100.addBindValue(d.value(compra ? QStringLiteral("DTENTRADA") : QStringLiteral("DATA_EMISSAO")).toDate());
        c100.addBindValue(v("TOTAL"));
        c100.addBindValue(v("DESCONTO"));
        c100.addBindValue(v("SUBTOTAL"));
        c100.addBindValue(compra ? QStringLiteral("2") : QStringLiteral("9"));
        // An NFC-e is staged with zeros, not NULLs, for insurance, other expenses, ST, IPI and
        // freight, whatever its source row holds.
        c100.addBindValue(nfce ? zero() : v("SEGURO"));
        c100.addBindValue(nfce ? zero() : comValores ? Dinheiro(Val(d, "DESPESAS") + diferenca) : zero());
        c100.addBindValue(v(compra ? "BASE_ICM" : "BASEICMS"));
        c100.addBindValue(v(compra ? "TOTAL_ICM" : "TOTALICMS"));
        c100.addBindValue(nfce ? zero() : v("BASE_ST"));
        c100.addBindValue(nfce ? zero() : v("TOTAL_ST"));
        c100.addBindValue(nfce ? zero() : v("TOTAL_IPI"));
        c100.addBindValue(v(compra ? "TOTAL_PIS" : "TOTALICMSPIS"));
        c100.addBindValue(v(compra ? "TOTAL_COF" : "TOTALICMSCOFINS"));
        c100.addBindValue(nfce ? zero() : v("FRETE"));
        c100.addBindValue(participante);
        Exec(c100);
        ++documentos;
        // The header is already inserted at this point, so a cancelled or voided document still
        // appears in SPED_C100, just without items.
        if (!comItens) continue;

        // Rebinding position 0 and executing again reuses the statement prepared before the loop.
        it.bindValue(0, d.value(compra ? QStringLiteral("ID") : QStringLiteral("CODIGO")));
        if (!it.exec()) throw ErroBanco(it.lastError(), sqlItens);
        if (!colunasItens) colunasItens.emplace(it);
        while (it.next()) {
            const QSqlRecord i = colunasItens->Linha(it);
            const int produto = i.value(compra ? QStringLiteral("FK_PRODUTO") : QStringLiteral("ID_PRODUTO")).toInt();
            GarantirProduto(produto, Empresa);
            // Entries are staged in the product's own unit, exits in the unit sold. An exit item
            // without a unit falls back to the product's; if that is empty as well,
            // GarantirUnidade gives 0.
            QString unidade = (compra || tipo == kEntradaNFe) ? Txt(i, "P_UNIDADE") : Txt(i, "UNIDADE");
            if (unidade.isEmpty()) unidade = Txt(i, "P_UNIDADE");
            const int fkUnidade = GarantirUnidade(unidade, Empresa);
            const int origem = i.value(QStringLiteral("P_ORIGEM")).toInt();
            const QString cstBruto = Txt(i, compra ? "CST_ICM" : "CST");
            const QString csosn = Txt(i, "CSOSN");
            // In the Simples the item's CSOSN goes in, or its CST when the CSOSN is empty. Outside
            // it, the CST is completed with the product's origin and the CSOSN is ignored.
            const QString cst = sn ? NormalizarCstIcms(csosn.isEmpty() ? cstBruto : csosn, true) : CstComOrigem(cstBruto, origem);
            const QString descricao = Txt(i, "P_DESCRICAO");

            Currency bcSt, aliqSt, icmsSt, opr;
            QString cstPis;
            if (compra) {
                bcSt = Val(i, "BASE_ST");
                aliqSt = Val(i, "ALIQ_ST");
                icmsSt = Val(i, "VL_ST");
                // When the item carries no ST amount, it is worked out from the header's average
                // rate. With a header BASE_ST of 300 and TOTAL_ST of 30 the rate is 0.1, so an
                // item base of 200 gets 20. A header without an ST base gives zero instead of a
                // division by zero.
                if (!(icmsSt > Currency()))
                    icmsSt = Val(d, "BASE_ST") > Currency() ? bcSt * (Val(d, "TOTAL_ST") / Val(d, "BASE_ST")) : Currency();
                // The operation value is the item plus what was charged on top, less its discount:
                // 100 of goods, 5 of IPI and 10 of ST less 3 of discount gives 112. REGC190 later
                // sums this column.
                opr = Val(i, "VL_ITEM") + Val(i, "VL_IPI") + Val(i, "SEGURO") + Val(i, "DESPESA") + Val(i, "FRETE1") +
                      Val(i, "VL_ST") - Val(i, "DESCONTO");
                // Items with an ST base also take their share of the purchase's difference: with a
                // ratio of 0.1, an item with a BASE_ICMS of 20 gains 2. The other items take none.
                if (bcSt > Currency()) opr += Val(i, "BASE_ICMS") * razao;
                cstPis = CstPisEntrada(Txt(i, "CST_PIS"));
            } else if (nfce) {
                // An NFC-e item has just its total and discount to count. The ST variables keep
                // their initial zero and are staged that way.
                opr = Val(i, "TOTAL") - Val(i, "VDESCONTO");
                cstPis = Txt(i, "CST_PIS");
            } else {
                bcSt = Val(i, "BASE_ICMS_ST");
                aliqSt = Val(i, "ALIQ_ICMS_ST");
                icmsSt = Val(i, "VALOR_ICMS_ST");
                opr = Val(i, "TOTAL") + Val(i, "VALOR_IPI") + Val(i, "SEGURO") + Val(i, "DESPESAS") + Val(i, "FRETE") +
                      Val(i, "VALOR_ICMS_ST") - Val(i, "DESCONTO");
                cstPis = tipo == kEntradaNFe ? CstPisEntrada(Txt(i, "CST_PIS")) : CstPisSaida(Txt(i, "CST_PIS"));
            }
            c170.addBindValue(ProximoCodigo(QStringLiteral("SPED_C170")));
            c170.addBindValue(codigo);
            c170.addBindValue(produto);
            c170.addBindValue(fkUnidade);
            c170.addBindValue(Texto(descricao.left(120)));
            c170.addBindValue(Val(i, "QTD").toVariant());
            c170.addBindValue((compra ? Val(i, "VL_ITEM") : Val(i, "TOTAL")).toVariant());
            c170.addBindValue(Dinheiro(Val(i, compra ? "DESCONTO" : nfce ? "VDESCONTO" : "DESCONTO")));
            c170.addBindValue(Texto(Txt(i, "CFOP").left(4)));
            c170.addBindValue(cst);
            c170.addBindValue(Dinheiro(Val(i, "BASE_ICMS")));
            c170.addBindValue(Val(i, compra ? "ALIQ_ICMS" : "ALIQ_ICMS").toVariant());
            c170.addBindValue(Dinheiro(Val(i, compra ? "VL_ICMS" : "VALOR_ICMS")));
            c170.addBindValue(Dinheiro(bcSt));
            c170.addBindValue(aliqSt.toVariant());
            c170.addBindValue(Dinheiro(icmsSt));
            // NFC-e items get a fixed IPI CST of 99 with zero base, rate and amount, in line with
            // the zero IPI of their header.
            c170.addBindValue(nfce ? QStringLiteral("99") : Texto(Txt(i, "CST_IPI").left(3)));
            c170.addBindValue(Dinheiro(nfce ? Currency() : Val(i, "BASE_IPI")));
            c170.addBindValue(Dinheiro(nfce ? Currency() : Val(i, "ALIQ_IPI")));
            c170.addBindValue(Dinheiro(nfce ? Currency() : Val(i, compra ? "VL_IPI" : "VALOR_IPI")));
            c170.addBindValue(Texto(cstPis.left(3)));
            c170.addBindValue(Dinheiro(Val(i, compra ? "BASE_PIS" : "BASE_PIS_ICMS")));
            c170.addBindValue(Val(i, compra ? "ALIQ_PIS" : "ALIQ_PIS_ICMS").toVariant());
            c170.addBindValue(Dinheiro(Val(i, compra ? "VL_PIS" : "VALOR_PIS_ICMS")));
            c170.addBindValue(Texto(cstPis.left(3))); // COFINS takes the final PIS CST
            c170.addBindValue(Dinheiro(Val(i, compra ? "BASE_COF" : "BASE_COFINS_ICMS")));
            c170.addBindValue(Val(i, compra ? "ALIQ_COF" : "ALIQ_COFINS_ICMS").toVariant());
            c170.addBindValue(Dinheiro(Val(i, compra ? "VL_COF" : "VALOR_COFINS_ICMS")));
            c170.addBindValue(Dinheiro(opr));
            Exec(c170);
            ++itens;
        }
    }
    // Headers, items and the rows staged on the way are confirmed together. An exception earlier
    // in the loop skips this line, and the closing count is then not logged either.
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("%1: %2 documentos, %3 itens").arg(passo).arg(documentos).arg(itens));
}

// Works from what the document imports have staged under CodSped, so it must run after them. It
// only inserts, so it is meant to run once per cleared generation.
void TDadosSped::REGC190(const QDate&, const QDate&, int)
{
    // Shared by the warning and the consolidation so that both look at the same documents. The
    // model test also admits purchases entered as 55 or 65, while models 01, 1B and 04 get no C190
    // rows. Headers with COD_SIT 05 pass the filter but add nothing, because they have no items to
    // join.
    static const QString kConta = QStringLiteral(
        "C.FK_SPED = ? AND C.COD_SIT NOT IN ('02', '03', '04') AND TRIM(C.COD_SIT) <> '' AND C.COD_MOD IN ('55', '65')");
    {
        // Counts the negative items and the distinct documents holding them, before any total is
        // clamped. The count is per item, so the warning can appear even when no group total ends
        // up negative.
        QSqlQuery n = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT I.FK_C100) FROM SPED_C170 I "
                                                  "JOIN SPED_C100 C ON C.CODIGO = I.FK_C100 WHERE %1 AND COALESCE(I.VL_OPR, 0) < 0")
                                       .arg(kConta),
                                   {CodSped});
        if (n.next() && n.value(0).toInt() > 0)
            RegistraDiagnostico(
                QStringLiteral("REGC190"),
                QString::asprintf("AVISO: %d itens com VL_OPR negativo em %d notas. C190 zera estes valores no agregado para "
                                  "passar no PVA. Investigue notas via SQL: SELECT * FROM SPED_C170 WHERE FK_C100 IN (SELECT "
                                  "codigo FROM SPED_C100 WHERE fk_sped=%d) AND vl_opr < 0",
                                  n.value(0).toInt(), n.value(1).toInt(), CodSped));
    }
    // One row per document, CST, CFOP and rate. COALESCE makes a NULL amount count as zero in the
    // sums.
    QSqlQuery g = ConsultaSped(
        m_dados.Conexao(),
        QStringLiteral("SELECT I.FK_C100, I.CST_ICMS, I.CFOP, I.ALIQ_ICM, SUM(COALESCE(I.VL_OPR, 0)), SUM(COALESCE(I.VL_BC_ICMS, 0)), "
                       "SUM(COALESCE(I.VL_ICMS, 0)), SUM(COALESCE(I.VL_BC_ICMS_ST, 0)), SUM(COALESCE(I.VL_ICMS_ST, 0)), "
                       "SUM(COALESCE(I.VL_IPI, 0)) FROM SPED_C170 I JOIN SPED_C100 C ON C.CODIGO = I.FK_C100 WHERE %1 "
                       "GROUP BY I.FK_C100, I.CST_ICMS, I.CFOP, I.ALIQ_ICM ORDER BY I.FK_C100, I.CST_ICMS, I.CFOP, I.ALIQ_ICM")
            .arg(kConta),
        {CodSped});
    // This step does not go through CarregaStaging, so the next codes remembered from an earlier
    // step are dropped here before SPED_C190 is numbered.
    m_proximo.clear();
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, "
                             "VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int n = 0;
    while (g.next()) {
        q.addBindValue(ProximoCodigo(QStringLiteral("SPED_C190")));
        q.addBindValue(g.value(0));
        q.addBindValue(g.value(1));
        q.addBindValue(g.value(2));
        q.addBindValue(Currency::fromVariant(g.value(3)).toVariant());
        for (int c = 4; c <= 9; ++c) {
            const Currency s = Currency::fromVariant(g.value(c));
            // The clamp acts on the group's total, not on each item: items of 20 and -5 in one
            // group stay 15, while a group holding only the -5 becomes 0.
            q.addBindValue(Dinheiro(s > Currency() ? s : Currency()));
        }
        Exec(q);
        ++n;
    }
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("REGC190: %1 registros").arg(n));
}

// Types A and C first collect one total per person code and then write one row for each; M only
// adopts rows that already exist. Any other type returns without writing or logging.
void TDadosSped::Importa1601(const QDate& dtini, const QDate& dtfim, const QString& Tipo, int Empresa)
{
    const QString tipo = Tipo.trimmed().toUpper();
    // Without a company given, the one in the loaded configuration row wins; the data module's
    // current company serves when no configuration has been opened.
    if (Empresa < 0) {
        Empresa = m_config.isEmpty() ? m_dados.Empresa(QStringLiteral("CODIGO")).toInt()
                                     : m_config.value(QStringLiteral("FK_EMPRESA")).toInt();
    }
    if (tipo == QLatin1String("M")) {
        TransacaoDados t(m_dados.Conexao());
        QSqlQuery q(m_dados.Conexao());
        // There is no WHERE because the table serves one generation at a time: all the rows in it
        // are taken into CodSped. The typed rows must therefore have survived the clearing, which
        // spares SPED_1601 unless Apaga1601 says otherwise.
        q.prepare(QStringLiteral("UPDATE SPED_1601 SET FK_SPED = ?"));
        q.addBindValue(CodSped);
        Exec(q);
        t.Confirma();
        RegistraDiagnostico(QStringLiteral("Importa1601: linhas digitadas"));
        return;
    }
    if (tipo != QLatin1String("A") && tipo != QLatin1String("C")) return;
    CarregaStaging(Empresa);
    // Participant code -> total; each payment of the company's finished sales counts once.
    QMap<QString, Currency> totais;
    if (tipo == QLatin1String("A")) {
        // The acquirer is found by tax number: the punctuation is stripped from the person's CNPJ,
        // while REDECNPJ is only trimmed and so must be stored without it. MIN picks one person
        // when several share a CNPJ, so a payment is not counted twice. Payments with no matching
        // person are left out.
        QSqlQuery f = ConsultaSped(
            m_dados.Conexao(),
            QStringLiteral("SELECT X.PESSOA, SUM(X.VALOR) FROM (SELECT F.VALOR, (SELECT MIN(P.CODIGO) FROM PESSOA P WHERE "
                           "REPLACE(REPLACE(REPLACE(TRIM(P.CNPJ), '.', ''), '-', ''), '/', '') = TRIM(F.REDECNPJ)) AS PESSOA "
                           "FROM VENDAS_FPG F JOIN VENDAS_MASTER V ON V.CODIGO = F.VENDAS_MASTER WHERE F.FEZ_TEF = 'S' "
                           "AND TRIM(COALESCE(F.REDECNPJ, '')) <> '' AND V.SITUACAO = 'F' AND V.DATA_EMISSAO BETWEEN ? AND ? "
                           "AND V.FKEMPRESA = ?) X WHERE X.PESSOA IS NOT NULL GROUP BY X.PESSOA"),
            {dtini, dtfim, Empresa});
        while (f.next())
            if (f.value(0).toInt() > 0) totais[QString::number(f.value(0).toInt())] += Currency::fromVariant(f.value(1));
    } else {
        QSqlQuery f = ConsultaSped(m_dados.Conexao(),
                                   QStringLiteral("SELECT F.TIPO, SUM(F.VALOR) FROM VENDAS_FPG F JOIN VENDAS_MASTER V ON V.CODIGO = "
                                                  "F.VENDAS_MASTER WHERE F.TIPO IN ('E', 'C', 'I', 'R') AND V.SITUACAO = 'F' "
                                                  "AND V.DATA_EMISSAO BETWEEN ? AND ? AND V.FKEMPRESA = ? GROUP BY F.TIPO"),
                                   {dtini, dtfim, Empresa});
        while (f.next()) {
            const QString t = f.value(0).toString().trimmed();
            const char* coluna = t == QLatin1String("E")   ? "ADM_PADRAO_CARTAO_DEB"
                                 : t == QLatin1String("C") ? "ADM_PADRAO_CARTAO_CRE"
                                 : t == QLatin1String("I") ? "ADM_PADRAO_PIX"
                                                           : "ADM_PADRAO_VALE_ALI";
            const QString adm = m_config.value(QString::fromLatin1(coluna)).toString().trimmed();
            bool ok = false;
            const int codigo = adm.toInt(&ok);
            if (!ok || codigo <= 0) continue; // no administrator configured for the kind
            // Kinds that share an administrator add up: 100 of E and 50 of C, both configured as
            // 7, give one total of 150. Building the key from the parsed number makes "007" and
            // "7" the same administrator.
            totais[QString::number(codigo)] += Currency::fromVariant(f.value(1));
        }
    }
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    q.prepare(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS, FK_SPED) "
                             "VALUES (?, ?, ?, 0, 0, ?)"));
    for (auto it = totais.constBegin(); it != totais.constEnd(); ++it) {
        // The participant is staged under the same prefix and code that COD_PART_IP receives
        // below, so that the row has a participant to refer to: person 7 becomes 37 in both
        // places.
        GarantirParticipante(QStringLiteral("3"), it.key().toInt(), Empresa);
        q.addBindValue(ProximoCodigo(QStringLiteral("SPED_1601")));
        q.addBindValue(QStringLiteral("3") + it.key());
        q.addBindValue(Dinheiro(it.value()));
        q.addBindValue(CodSped);
        Exec(q);
    }
    t.Confirma();
    RegistraDiagnostico(QStringLiteral("Importa1601 %1: %2 linhas").arg(tipo).arg(totais.size()));
}
