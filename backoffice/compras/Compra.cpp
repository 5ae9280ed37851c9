/*
 * Keeps a purchase and its lines in step with stock, totals, payables and product costs. A
 * purchase is opened empty, its header and lines are posted one at a time, and closing it turns
 * the result into instalments, a cash entry and new product prices. Posting or deleting a line
 * moves stock, writes the kardex and, for a manual purchase, sums the header again inside one
 * transaction. LEUXML separates the two regimes: at "S" the header totals belong to the imported
 * invoice and are not recomputed here. Rows travel as maps keyed by upper-case column name, where
 * an empty map means that no row was found.
 */
#include "backoffice/compras/Compra.h"

#include "backoffice/compras/Bonificacao.h"
#include "backoffice/compras/CompraController.h"
#include "backoffice/compras/TabelasCompras.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kModulo = QStringLiteral("Compras");

// The query must already stand on a record. Names are upper-cased because the lookups in this unit
// use upper-case literals and map keys are case sensitive.
QVariantMap Linha(QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// No row gives an empty map. A row found has at least one column, so callers can test isEmpty() to
// tell the two apart.
QVariantMap LerUm(TDados& d, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = d.Executa(sql, params);
    return q.next() ? Linha(q) : QVariantMap{};
}

// A null, a column the map lacks and a blank text all come back empty, so a caller cannot tell
// them apart. Trimming lets flags stored in padded CHAR columns compare equal to "S" or "C".
QString Texto(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QLatin1String(c));
    return v.isNull() ? QString() : v.toString().trimmed();
}

Currency Valor(const QVariantMap& m, const char* c)
{
    return Currency::fromVariant(m.value(QLatin1String(c)));
}

// base x rate / 100 to the cent, halves away from zero.
Currency Imposto(Currency base, Currency aliquota)
{
    // Each raw value carries kScale, so the product carries it twice; the divisor cancels both
    // along with the percent. The 128-bit operands keep the product of two 64-bit values from
    // overflowing. 33.35 at 10% is 3.335 and gives 3.34.
    return TCustoEntrada::Fracao(static_cast<__int128>(base.raw()) * aliquota.raw(),
                                 static_cast<__int128>(100) * Currency::kScale * Currency::kScale, 2);
}

QVariant V(Currency c)
{
    return c.toVariant();
}

// Moves the product's balance and its grid row (products with GRADE "S") by `qtd`.

const char* const kColunasCabecalho[] = {"FORNECEDOR", "DTENTRADA", "DTEMISSAO", "MODELO",  "SERIE",    "NR_NOTA",
                                         "GERA_CP",    "GERA_ES",   "AJUSTA_PC", "AJUSTA_PV", "TIPO",    "FRETE",
                                         "SEGURO",     "DESPESAS",  "DESCONTO"};

// The totals a manual purchase may type over the sums of its lines (the next line posted or deleted
// sums them again).
const char* const kTotaisDigitaveis[] = {"SUBTOTAL", "BASE_ICM", "TOTAL_ICM", "BASE_ST",  "TOTAL_ST",  "BASE_IPI",
                                         "TOTAL_IPI", "BASE_PIS", "TOTAL_PIS", "BASE_COF", "TOTAL_COF", "TOTAL"};

} // namespace

// The sign of `qtd` is the direction: posting a line passes the quantity, taking it back passes
// its negative. No kardex row is written and no transaction is opened here; the callers in this
// unit do both around the call.
void MoverEstoque(TDados& d, int produto, int grade, Currency qtd)
{
    // Lines without a product and zero quantities have no balance to move.
    if (produto <= 0 || qtd.isZero()) return;
    d.AtualizaEstoque(qtd.toDouble(), produto);
    // The product's GRADE is tested inside the statement, so a grid id left on a product that does
    // not use grids updates no row and raises nothing. A null QTD counts as zero.
    if (grade > 0)
        d.Executa(QStringLiteral("UPDATE PRODUTO_GRADE G SET QTD = COALESCE(QTD, 0) + CAST(? AS NUMERIC(18,4)) "
                                 "WHERE G.CODIGO = ? AND EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CODIGO = G.FK_PRODUTO "
                                 "AND P.GRADE = 'S')"),
                  {qtd.toVariant(), grade});
}

// Takes the next generator value and checks it against the table, because rows inserted with
// explicit ids can leave the generator behind. With the generator at 40 and ids up to 57, the
// first round draws 41; if that is taken, the generator is advanced by 57 - 41 = 16 and the second
// round draws 58.
int ProximoId(TDados& dados, const QString& tabela)
{
    // Identifiers cannot be bound as parameters, so both names pass through IdentificadorSql
    // before they are spliced into the SQL text.
    const QString t = IdentificadorSql(tabela);
    const QString seq = IdentificadorSql(QStringLiteral("GEN_") + tabela + QStringLiteral("_ID"));
    for (int rodada = 0; rodada < 3; ++rodada) {
        const int id = dados.Valor(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(seq)).toInt();
        // A value with no row behind it is free, even when higher ids exist, so the generator is
        // corrected only after a collision.
        if (!dados.Valor(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(t), {id}).isValid()) return id;
        const qint64 maior = dados.Valor(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(t)).toLongLong();
        const qint64 atual = dados.Valor(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(seq)).toLongLong();
        // The generator is only moved forward. Firebird generators live outside transactions, so
        // this advance survives a rollback and a number drawn but not used leaves a gap.
        if (maior > atual)
            dados.Valor(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(seq).arg(maior - atual));
    }
    throw EFiscException(QStringLiteral("Não foi possível obter uma chave nova para %1.").arg(tabela));
}

// Translates a COMPRA_ITENS row into the input of the cost formulas. Finalizar uses it for both
// the invoice cost and the effective cost, so the two start from the same amounts.
TItemEntrada ItemDeCustoDaLinha(const QVariantMap& l)
{
    TItemEntrada i;
    i.ValorProdutos = Valor(l, "VL_ITEM");
    // A row without a stored item value falls back to quantity times unit price: 3 at 2.50 gives
    // 7.50.
    if (i.ValorProdutos <= Currency()) i.ValorProdutos = Valor(l, "QTD") * Valor(l, "VL_UNITARIO");
    i.ValorDesconto = Valor(l, "DESCONTO");
    i.ValorIPI = Valor(l, "VL_IPI");
    i.ValorST = Valor(l, "VL_ST");
    i.ValorFrete = Valor(l, "FRETE1");
    i.ValorSeguro = Valor(l, "SEGURO");
    i.ValorDespesas = Valor(l, "DESPESA");
    i.ValorICMS = Valor(l, "VL_ICMS");
    i.ValorPIS = Valor(l, "VL_PIS");
    i.ValorCOFINS = Valor(l, "VL_COF");
    i.QuantidadeVenda = Valor(l, "QTD");
    return i;
}

// The new purchase starts open ("A"), with zero totals and set to generate payables and stock and
// to adjust cost, but not sale price. LEUXML "N" makes it manual, which is what lets later
// postings recompute its totals.
int TCompra::Nova()
{
    TransacaoDados t(m_dados.Conexao());
    const int id = ProximoId(m_dados, QStringLiteral("COMPRA"));
    m_dados.Executa(QStringLiteral(
                        "INSERT INTO COMPRA (ID, EMPRESA, STATUS, DTENTRADA, DTEMISSAO, SUBTOTAL, FRETE, SEGURO, DESPESAS, "
                        "DESCONTO, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, TOTAL_ST, BASE_IPI, TOTAL_IPI, BASE_PIS, TOTAL_PIS, "
                        "BASE_COF, TOTAL_COF, GERA_CP, GERA_ES, AJUSTA_PV, AJUSTA_PC, LEUXML, EHFISCAL) VALUES "
                        "(?, ?, 'A', ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'S', 'S', 'N', 'S', 'N', 'N')"),
                    {id, m_dados.idEmpresa, TAmbiente::Atual().Agora().date(), TAmbiente::Atual().Agora().date()});
    t.Confirma();
    return id;
}

// Updates only the columns named in the two constant lists; any other key in `colunas` is ignored
// without an error. Since the names come from those lists, no key of the map reaches the SQL text.
void TCompra::AlterarCabecalho(int compra, const QVariantMap& colunas)
{
    TransacaoDados t(m_dados.Conexao());
    const bool manual =
        m_dados.Valor(QStringLiteral("SELECT COALESCE(LEUXML, 'N') FROM COMPRA WHERE ID = ?"), {compra}).toString().trimmed() !=
        QLatin1String("S");
    QStringList sets;
    QVariantList valores;
    // The name and its value are appended together, so the placeholders and the bound values stay
    // in the same order.
    const auto junta = [&](const char* c) {
        const QString nome = QLatin1String(c);
        if (!colunas.contains(nome)) return;
        sets << nome + QStringLiteral(" = ?");
        valores << colunas.value(nome);
    };
    for (const char* c : kColunasCabecalho) junta(c);
    // An imported purchase keeps the totals of its invoice.
    if (manual)
        for (const char* c : kTotaisDigitaveis) junta(c);
    // With nothing to set, the UPDATE would have an empty SET list. Nothing has been written at
    // this point.
    if (sets.isEmpty()) return;
    // The id goes last because its placeholder is in the WHERE clause, after the SET list.
    valores << compra;
    m_dados.Executa(QStringLiteral("UPDATE COMPRA SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), valores);
    // The total follows its parts unless it was typed itself.
    bool parteDoTotal = false;
    for (const char* c : {"SUBTOTAL", "TOTAL_IPI", "TOTAL_ST", "FRETE", "SEGURO", "DESPESAS", "DESCONTO"})
        parteDoTotal = parteDoTotal || colunas.contains(QLatin1String(c));
    // Passing only FRETE = 10 on a purchase with SUBTOTAL 100 and no other parts makes TOTAL 110;
    // passing TOTAL as well keeps the typed figure. The check comes after the UPDATE because the
    // sum reads the stored columns.
    if (manual && parteDoTotal && !colunas.contains(QStringLiteral("TOTAL"))) RecalcularTotal(compra);
    t.Confirma();
}

// Checks an access key and takes the document's identity from it; nullopt when the validation
// refuses it. Nothing is read from or written to the database.
std::optional<TChaveCompra> TCompra::LerChave(const QString& chave)
{
    const QString c = FiscDFeUtil::RemoverLiteralChave(chave.trimmed());
    if (!FiscDFeUtil::ValidarChave(c)) return std::nullopt;
    // In the 44-digit NF-e key, counting from 0, the model is at 20-21, the series at 22-24 and
    // the number at 25-33. Going through an integer drops the leading zeros: "001" becomes "1" and
    // "000012345" becomes "12345". The model stays as text.
    return TChaveCompra{c.mid(20, 2), QString::number(c.mid(22, 3).toInt()), QString::number(c.mid(25, 9).toLongLong())};
}

// A valid key also overwrites model, series and number, so the header agrees with it. Finalizar
// later sets EHFISCAL according to whether CHAVE is filled.
void TCompra::DefinirChave(int compra, const QString& chave)
{
    const QString texto = chave.trimmed();
    // Clearing the key leaves model, series and number as they are; only CHAVE becomes null.
    if (texto.isEmpty()) {
        m_dados.Executa(QStringLiteral("UPDATE COMPRA SET CHAVE = NULL WHERE ID = ?"), {compra});
        return;
    }
    const auto lida = LerChave(texto);
    if (!lida) throw EFiscException(QStringLiteral("Chave da NFe é Inválida"));
    m_dados.Executa(QStringLiteral("UPDATE COMPRA SET CHAVE = ?, MODELO = ?, SERIE = ?, NR_NOTA = ? WHERE ID = ?"),
                    {FiscDFeUtil::RemoverLiteralChave(texto), lida->Modelo, lida->Serie, lida->Numero, compra});
}

// Inserts the line when l.Id is not positive and updates it otherwise, returning its id either
// way. The row, the stock movement, the kardex and the header totals share one transaction. Bad
// input raises EFiscException before any write.
int TCompra::PostarLinha(int compra, const TLinhaCompra& l)
{
    if (l.Qtd < Currency()) throw EFiscException(QStringLiteral("Quantidade Inválida!"));
    // The limits are inclusive: 9999 passes and 9999.01 is refused. Zero is accepted too, here and
    // in the item value, whose ceiling is 999999. These checks need no database, so they run
    // before the transaction opens.
    if (l.Qtd > Currency::fromInt(9999)) throw EFiscException(QStringLiteral("Quantidade maior que o permitido!"));
    const Currency vlItem = l.Qtd * l.VlUnitario;
    if (vlItem < Currency()) throw EFiscException(QStringLiteral("Valor Inválido!"));
    if (vlItem > Currency::fromInt(999999)) throw EFiscException(QStringLiteral("Valor maior que o permitido!"));

    TransacaoDados t(m_dados.Conexao());
    const QVariantMap cab = LerUm(m_dados, QStringLiteral("SELECT * FROM COMPRA WHERE ID = ?"), {compra});
    if (cab.isEmpty()) throw EFiscException(QStringLiteral("Compra nao encontrada."));
    // Only status "C" blocks the posting; a finished purchase ("F") still accepts lines.
    if (Texto(cab, "STATUS") == QLatin1String("C"))
        throw EFiscException(QStringLiteral("Compra cancelada: reabra a compra antes de alterar os itens."));
    const bool manual = Texto(cab, "LEUXML") != QLatin1String("S");
    const QString nota = Texto(cab, "NR_NOTA");
    const QString transacao = QStringLiteral("COMPRA ") + QString::number(compra);

    Currency vlIpi = l.VlIpi, vlSt = l.VlSt;
    const Currency vlIcms = Imposto(vlItem, l.AliqIcms);
    Currency vlPis = Imposto(vlItem, l.AliqPis), vlCof = Imposto(vlItem, l.AliqCof);
    // On a manual line the IPI and ST amounts follow from the rates, so 1000.00 at 5% of IPI is
    // 50.00 whatever was passed in. On an imported line the amounts received stand. ICMS, PIS and
    // COFINS come from the rates in both cases.
    if (manual) {
        vlIpi = Imposto(vlItem, l.AliqIpi);
        vlSt = Imposto(vlItem, l.AliqSt);
    }

    int id = l.Id;
    // The lookup asks for the line and its purchase together, so an id that belongs to another
    // purchase counts as not found instead of being changed under the wrong header.
    const QVariantMap antiga =
        id > 0 ? LerUm(m_dados, QStringLiteral("SELECT * FROM COMPRA_ITENS WHERE ID = ? AND FK_COMPRA = ?"), {id, compra})
               : QVariantMap{};
    if (id > 0 && antiga.isEmpty()) throw EFiscException(QStringLiteral("Item da compra nao encontrado."));
    // An existing line keeps the stock flag it was posted with, while a new one takes the
    // header's. MoveEstoque then weighs that flag against the header's, and its answer governs the
    // stock, the kardex and E_MEDIO below.
    const QVariant geraEsLinha = id > 0 ? antiga.value(QStringLiteral("GERA_ES")) : cab.value(QStringLiteral("GERA_ES"));
    const bool move = TCompraController::MoveEstoque(geraEsLinha, cab.value(QStringLiteral("GERA_ES")));

    // A blank code is stored as dots. "...." has no four digits, so the bonus test does not take
    // it for a CFOP and such a line counts as paid.
    const QString cfop = l.Cfop.trimmed().isEmpty() ? QStringLiteral("....") : l.Cfop.trimmed();
    const QString cst = l.CstIcm.trimmed().isEmpty() ? QStringLiteral("...") : l.CstIcm.trimmed();
    // The order must match `colunas` one for one, since the values are bound by position. A column
    // added to one list must be added at the same place in the other.
    const QVariantList valores{l.Produto,
                               l.Grade > 0 ? QVariant(l.Grade) : QVariant(),
                               cfop,
                               cst,
                               l.CstPis,
                               l.CstCof,
                               l.CstIpi,
                               V(l.Qtd),
                               V(l.VlUnitario),
                               V(vlItem),
                               V(l.Desconto),
                               V(l.Frete),
                               V(l.Seguro),
                               V(l.Despesa),
                               V(vlItem),
                               V(l.AliqIcms),
                               V(vlIcms),
                               V(manual ? vlItem : Currency()),
                               V(l.AliqSt),
                               V(vlSt),
                               V(manual ? vlItem : Currency()),
                               V(l.AliqIpi),
                               V(vlIpi),
                               V(vlItem),
                               V(l.AliqPis),
                               V(vlPis),
                               V(vlItem),
                               V(l.AliqCof),
                               V(vlCof),
                               V(l.PrVenda),
                               V(move ? l.Qtd : Currency()),
                               m_dados.idUsuario};
    // The update branch splits this text on comma and space to build its SET list, so that exact
    // separator has to be kept between names.
    const QString colunas = QStringLiteral(
        "FK_PRODUTO, FK_GRADE_PRODUTO, CFOP, CST_ICM, CST_PIS, CST_COF, CST_IPI, QTD, VL_UNITARIO, VL_ITEM, DESCONTO, "
        "FRETE1, SEGURO, DESPESA, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, BASE_IPI, ALIQ_IPI, VL_IPI, "
        "BASE_PIS, ALIQ_PIS, VL_PIS, BASE_COF, ALIQ_COF, VL_COF, PR_VENDA, E_MEDIO, FK_USUARIO");

    if (id <= 0) {
        id = ProximoId(m_dados, QStringLiteral("COMPRA_ITENS"));
        // Numbering continues from the highest ITEM: after 1, 2 and 4 the next is 5, so gaps left
        // by deletions in the middle stay. The first line gets 1.
        const int item =
            m_dados.Valor(QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM COMPRA_ITENS WHERE FK_COMPRA = ?"), {compra})
                .toInt();
        QVariantList todos = valores;
        // These eight values follow the shared ones in the order of the INSERT's last columns. A
        // line added to a finished purchase is stored with SITUACAO "A", otherwise it takes the
        // header's status. A cost that is not positive is stored as null, which Finalizar reads as
        // still to be computed.
        todos << id << compra << cab.value(QStringLiteral("EMPRESA")) << item << cab.value(QStringLiteral("GERA_CP"))
              << cab.value(QStringLiteral("GERA_ES")) << (Texto(cab, "STATUS") == QLatin1String("F") ? QStringLiteral("A") : Texto(cab, "STATUS"))
              << (l.PrecoCusto > Currency() ? V(l.PrecoCusto) : QVariant());
        QStringList marcas;
        // One marker for each value, 32 shared plus 8 extra, so the count follows the list by
        // itself.
        for (int i = 0; i < todos.size(); ++i) marcas << QStringLiteral("?");
        m_dados.Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (%1, ID, FK_COMPRA, EMPRESA, ITEM, GERA_CP, GERA_ES, "
                                       "SITUACAO, PRECO_CUSTO) VALUES (%2)")
                            .arg(colunas, marcas.join(QStringLiteral(", "))),
                        todos);
        if (move) {
            MoverEstoque(m_dados, l.Produto, l.Grade, l.Qtd);
            TCompraController::GravarKardex(m_dados, l.Produto, l.Qtd, QStringLiteral("E"), transacao,
                                            QStringLiteral("Entrada da nota ") + nota);
        }
    } else {
        // Product, grid and quantity come from the row as read before the UPDATE; afterwards the
        // table holds only the new values and the old movement could not be undone.
        const int produtoAntes = antiga.value(QStringLiteral("FK_PRODUTO")).toInt();
        const int gradeAntes = antiga.value(QStringLiteral("FK_GRADE_PRODUTO")).toInt();
        const Currency qtdAntes = Valor(antiga, "QTD");
        // The cost the import computed no longer holds once the amounts change.
        const bool custoMudou = qtdAntes != l.Qtd || Valor(antiga, "VL_ITEM") != vlItem || Valor(antiga, "VL_IPI") != vlIpi ||
                                Valor(antiga, "VL_ST") != vlSt || Valor(antiga, "FRETE1") != l.Frete ||
                                Valor(antiga, "DESCONTO") != l.Desconto;
        QStringList sets = colunas.split(QStringLiteral(", "));
        for (QString& s : sets) s += QStringLiteral(" = ?");
        QVariantList todos = valores;
        // The null is written as a literal and takes no placeholder, so the bound positions do not
        // shift and the id remains last. Finalizar then computes the effective cost again. When
        // the amounts are unchanged the stored cost stays; l.PrecoCusto is used only on insertion.
        if (custoMudou) sets << QStringLiteral("PRECO_CUSTO = NULL");
        todos << id;
        m_dados.Executa(QStringLiteral("UPDATE COMPRA_ITENS SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))),
                        todos);
        if (move) {
            // A different grid of the same product takes this path as well. Changing 5 units of
            // one product into 8 of another returns the full 5 and enters the full 8, because a
            // difference of 3 would belong to neither.
            if (produtoAntes != l.Produto || gradeAntes != l.Grade) {
                // Another product on the line: the old one gives its quantity back, the new one takes it.
                MoverEstoque(m_dados, produtoAntes, gradeAntes, -qtdAntes);
                TCompraController::GravarKardex(m_dados, produtoAntes, qtdAntes, QStringLiteral("S"), transacao,
                                                QStringLiteral("Item retirado da nota ") + nota);
                MoverEstoque(m_dados, l.Produto, l.Grade, l.Qtd);
                TCompraController::GravarKardex(m_dados, l.Produto, l.Qtd, QStringLiteral("E"), transacao,
                                                QStringLiteral("Entrada da nota ") + nota);
            } else if (const Currency diferenca = l.Qtd - qtdAntes; !diferenca.isZero()) {
                // With the same product and grid only the difference moves: from 10 to 7 the
                // balance drops by 3, and an unchanged quantity moves nothing.
                MoverEstoque(m_dados, l.Produto, l.Grade, diferenca);
                TCompraController::GravarKardex(m_dados, l.Produto, diferenca,
                                                diferenca > Currency() ? QStringLiteral("E") : QStringLiteral("S"), transacao,
                                                QStringLiteral("Ajuste de quantidade na nota ") + nota);
            }
        }
    }
    // Runs after the line is written because the sums read COMPRA_ITENS, and before the commit so
    // that the line and the header change together. Totals typed by hand are replaced here.
    if (manual) RecalcularTotais(compra);
    t.Confirma();
    return id;
}

// Undoes the line's stock entry, deletes it and sums the header again, all in one transaction. An
// id that no longer exists is ignored, so repeating the deletion does not return the stock twice.
void TCompra::ExcluirLinha(int linha)
{
    TransacaoDados t(m_dados.Conexao());
    const QVariantMap l = LerUm(m_dados, QStringLiteral("SELECT * FROM COMPRA_ITENS WHERE ID = ?"), {linha});
    if (l.isEmpty()) return;
    const int compra = l.value(QStringLiteral("FK_COMPRA")).toInt();
    const QVariantMap cab = LerUm(m_dados, QStringLiteral("SELECT * FROM COMPRA WHERE ID = ?"), {compra});
    // The same test PostarLinha applies to an existing line, with the line's flag and the
    // header's, so a line that does not move stock is deleted without a kardex entry.
    if (TCompraController::MoveEstoque(l.value(QStringLiteral("GERA_ES")), cab.value(QStringLiteral("GERA_ES")))) {
        const int produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
        const Currency qtd = Valor(l, "QTD");
        MoverEstoque(m_dados, produto, l.value(QStringLiteral("FK_GRADE_PRODUTO")).toInt(), -qtd);
        TCompraController::GravarKardex(m_dados, produto, qtd, QStringLiteral("S"),
                                        QStringLiteral("COMPRA ") + QString::number(compra),
                                        QStringLiteral("Item retirado da nota ") + Texto(cab, "NR_NOTA"));
    }
    // The row has to be gone before the totals are summed, or its amounts would still be counted.
    // The stock reversal above works from the copy already read.
    m_dados.Executa(QStringLiteral("DELETE FROM COMPRA_ITENS WHERE ID = ?"), {linha});
    if (Texto(cab, "LEUXML") != QLatin1String("S")) RecalcularTotais(compra);
    t.Confirma();
}

// Sums the lines into the header; a purchase left without lines gets zeros instead of nulls.
// FRETE, SEGURO, DESPESAS and DESCONTO are not summed and stay as entered in the header. This
// UPDATE has no LEUXML condition, so the callers test it first to keep an imported invoice's
// totals.
void TCompra::RecalcularTotais(int compra)
{
    m_dados.Executa(
        QStringLiteral(
            "UPDATE COMPRA C SET "
            "SUBTOTAL = (SELECT COALESCE(SUM(VL_ITEM), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "BASE_ICM = (SELECT COALESCE(SUM(BASE_ICMS), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "TOTAL_ICM = (SELECT COALESCE(SUM(VL_ICMS), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "BASE_ST = (SELECT COALESCE(SUM(BASE_ST), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "TOTAL_ST = (SELECT COALESCE(SUM(VL_ST), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "BASE_IPI = (SELECT COALESCE(SUM(BASE_IPI), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "TOTAL_IPI = (SELECT COALESCE(SUM(VL_IPI), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "BASE_PIS = (SELECT COALESCE(SUM(BASE_PIS), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "TOTAL_PIS = (SELECT COALESCE(SUM(VL_PIS), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "BASE_COF = (SELECT COALESCE(SUM(BASE_COF), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID), "
            "TOTAL_COF = (SELECT COALESCE(SUM(VL_COF), 0) FROM COMPRA_ITENS WHERE FK_COMPRA = C.ID) WHERE C.ID = ?"),
        {compra});
    // Firebird evaluates the SET list against the row as it was: the total goes in a second step.
    RecalcularTotal(compra);
}

// Adds up header columns only. A subtotal of 100 with 5 of IPI, 8 of ST, 12 of freight and 10 of
// discount gives 115; ICMS, PIS and COFINS do not enter. The WHERE clause itself leaves imported
// purchases alone, so a call for one changes nothing.
void TCompra::RecalcularTotal(int compra)
{
    m_dados.Executa(QStringLiteral("UPDATE COMPRA SET TOTAL = COALESCE(SUBTOTAL, 0) + COALESCE(TOTAL_IPI, 0) + "
                                   "COALESCE(TOTAL_ST, 0) + COALESCE(FRETE, 0) + COALESCE(DESPESAS, 0) + COALESCE(SEGURO, 0) - "
                                   "COALESCE(DESCONTO, 0) WHERE ID = ? AND COALESCE(LEUXML, 'N') <> 'S'"),
                    {compra});
}

// A null price counts as zero and gives true. An id below 1 or a product that does not exist gives
// false: there is nothing to price.
bool TCompra::ProdutoSemPrecoVenda(int produto)
{
    if (produto < 1) return false;
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT COALESCE(PR_VENDA, 0) FROM PRODUTO WHERE CODIGO = ?"), {produto});
    return v.isValid() && Currency::fromVariant(v) <= Currency();
}

// Counts lines, not products, so one unpriced product on two lines counts twice. A line without a
// price whose product already sells at 12.90 is not counted.
int TCompra::ContaItensSemPrecoVenda(int compra)
{
    // A line with no price of its own counts when its product has none either: finishing would leave
    // the product unsellable.
    return m_dados
        .Valor(QStringLiteral("SELECT COUNT(*) FROM COMPRA_ITENS I JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO "
                              "WHERE I.FK_COMPRA = ? AND I.FK_PRODUTO > 0 AND COALESCE(I.PR_VENDA, 0) <= 0 "
                              "AND COALESCE(P.PR_VENDA, 0) <= 0"),
               {compra})
        .toInt();
}

// Value of the bonus lines with their charges, which Finalizar hands to the instalment step beside
// the total. A bonus line of 50 with 4 of ST and 1 of freight adds 55; the line's discount is not
// taken off.
Currency TCompra::BonificacaoDaCompra(int compra)
{
    if (compra < 1) return {};
    TTabelasCompras tabelas(m_dados);
    Currency soma;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CFOP, COALESCE(VL_ITEM, 0) + COALESCE(VL_ST, 0) + COALESCE(VL_IPI, 0) + COALESCE(FRETE1, 0) "
                       "+ COALESCE(SEGURO, 0) + COALESCE(DESPESA, 0) FROM COMPRA_ITENS WHERE FK_COMPRA = ?"),
        {compra});
    // Each CFOP is judged in code, not in the SQL, so that the table lookup and its built-in
    // fallback apply here as in Finalizar.
    while (q.next())
        if (uBonificacao::CFOPNaoOneroso(&tabelas, q.value(0).toString())) soma += Currency::fromVariant(q.value(1));
    return soma;
}

// Closes the purchase in three stages: checks and questions, which may end it with the reason in
// r.Fim; one transaction that writes payables, cash, costs, prices and status; then warnings about
// what could not be updated. Up to the transaction it makes no database changes, so a refusal
// leaves the purchase as it was. A missing purchase raises instead.
TResultadoFinalizacao TCompra::Finalizar(int compra, IParcelamentoCompra* parcelamento)
{
    using namespace uTextosCompras;
    TResultadoFinalizacao r;
    const QVariantMap cab = LerUm(m_dados, QStringLiteral("SELECT * FROM COMPRA WHERE ID = ?"), {compra});
    if (cab.isEmpty()) throw EFiscException(QStringLiteral("Compra nao encontrada."));
    // Lines without a product count here too, although the cost and price loops further down skip
    // them.
    const int linhas =
        m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM COMPRA_ITENS WHERE FK_COMPRA = ?"), {compra}).toInt();
    if (linhas == 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe os itens da compra."));
        r.Fim = TFimFinalizacao::SemItens;
        return r;
    }
    const int fornecedor = cab.value(QStringLiteral("FORNECEDOR")).toInt();
    if (fornecedor <= 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe o fornecedor da compra."));
        r.Fim = TFimFinalizacao::SemFornecedor;
        return r;
    }
    if (const int n = ContaItensSemPrecoVenda(compra); n > 0) {
        TLog::Passo(kModulo, QStringLiteral("Finalizar: itens sem preco de venda"), QStringLiteral("%1 item(ns)").arg(n));
        const int escolha =
            TDialogo::Perguntar(TituloProdutoSemPreco(), TextoProdutoSemPreco(n),
                                {QStringLiteral("Voltar e informar os preços"), QStringLiteral("Finalizar assim mesmo")},
                                {}, DicaColunaPrVenda(), 0);
        // Only the second option, index 1, goes on. Any other answer returns to the prices.
        if (escolha != 1) {
            TLog::Info(kModulo, QStringLiteral("Finalizar cancelado pelo operador"),
                       QStringLiteral("voltou para informar preço em %1 item(ns)").arg(n));
            r.Fim = TFimFinalizacao::VoltouParaPrecos;
            return r;
        }
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que FINALIZAR COMPRA?"))) {
        r.Fim = TFimFinalizacao::NaoConfirmada;
        return r;
    }

    const QDateTime inicio = TLog::Inicio(kModulo, QStringLiteral("Finalizar compra"));
    const Currency total = Valor(cab, "TOTAL");
    const bool financeiro = Texto(cab, "GERA_CP") == QLatin1String("S");
    const bool preco = Texto(cab, "AJUSTA_PV") == QLatin1String("S");
    const QString ajustaPc = Texto(cab, "AJUSTA_PC");
    TLog::Passo(kModulo, QStringLiteral("Finalizar: intencao"),
                QStringLiteral("compra=%1 nota=%2 itens=%3 total=%4 | financeiro=%5 custo=%6 preco=%7")
                    .arg(compra)
                    .arg(Texto(cab, "NR_NOTA"))
                    .arg(linhas)
                    .arg(total.toString(2), financeiro ? QStringLiteral("True") : QStringLiteral("False"), ajustaPc,
                         preco ? QStringLiteral("True") : QStringLiteral("False")));
    const int empresa = cab.value(QStringLiteral("EMPRESA")).toInt();
    const QVariantMap emp = LerUm(m_dados, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa});
    // The purchase's own flag wins and the company's is consulted only when it is blank. With
    // AJUSTA_PC "N" the costs stay even if the company has "S".
    const bool ajustaCusto = ajustaPc == QLatin1String("S") ||
                             (ajustaPc.isEmpty() && Texto(emp, "NT_COMPRA_IMP_CUSTO") == QLatin1String("S"));

    // The instalments are answered before anything is written.
    std::optional<TPlanoParcelas> plano;
    // Without payables or with a total that is not positive there is nothing to split: the step is
    // skipped, `plano` stays empty and existing titles and cash rows are not touched.
    if (financeiro && total > Currency()) {
        TPedidoParcelas pedido;
        pedido.Compra = compra;
        pedido.Fornecedor = fornecedor;
        pedido.Empresa = empresa;
        pedido.NotaFiscal = Texto(cab, "NR_NOTA");
        pedido.NomeFornecedor = m_dados.PegaNomePessoa(fornecedor);
        pedido.Total = total;
        pedido.Bonificacao = BonificacaoDaCompra(compra);
        pedido.Xml = cab.value(QStringLiteral("XML")).toString();
        // Titles already paid, partly paid, no longer open or with a payment row go to the
        // instalment step as settled. The DELETE below uses the opposite conditions, so the titles
        // listed here survive it.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT DOC, DTVENCIMENTO, VALOR, HISTORICO FROM CPAGAR P WHERE P.FK_COMPRA = ? AND "
                           "(COALESCE(P.VLPAGO, 0) > 0 OR COALESCE(P.SITUACAO, 'A') <> 'A' OR EXISTS "
                           "(SELECT 1 FROM CPPAGAMENTO G WHERE G.FKPAGAR = P.CODIGO)) ORDER BY P.DOC"),
            {compra});
        while (q.next())
            pedido.Pagas.append({q.value(0).toString().trimmed(), q.value(1).toDate(), Currency::fromVariant(q.value(2)),
                                 q.value(3).toString().trimmed()});
        // Lowered before the question, so an exception in Parcelar leaves the purchase marked as
        // not closable.
        m_dados.vPodeFecharCompra = false;
        // A null `parcelamento` counts as a cancelled answer and ends the closing when instalments
        // are required.
        plano = parcelamento ? parcelamento->Parcelar(pedido) : std::nullopt;
        m_dados.vPodeFecharCompra = plano.has_value();
        m_dados.vChamaImpressao = plano.has_value();
        if (!plano) {
            TLog::Info(kModulo, QStringLiteral("Finalizar: cancelado pelo operador"),
                       QStringLiteral("compra=%1 segue ABERTA").arg(compra));
            r.Fim = TFimFinalizacao::ParcelasCanceladas;
            return r;
        }
    } else {
        m_dados.vPodeFecharCompra = true;
    }

    // Opened only now, so that no transaction is held while the operator answers the questions
    // above.
    TransacaoDados t(m_dados.Conexao());
    if (plano) {
        // Closing again replaces what an earlier closing wrote. Without these two deletions the
        // cash entry and the open titles would be duplicated; titles with a payment are kept.
        m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE FKCOMPRA = ?"), {compra});
        m_dados.Executa(QStringLiteral("DELETE FROM CPAGAR P WHERE P.FK_COMPRA = ? AND COALESCE(P.VLPAGO, 0) = 0 AND "
                                       "COALESCE(P.SITUACAO, 'A') = 'A' AND NOT EXISTS "
                                       "(SELECT 1 FROM CPPAGAMENTO G WHERE G.FKPAGAR = P.CODIGO)"),
                        {compra});
        for (const TParcelaCompra& p : plano->Parcelas) {
            const int codigo = ChaveNova(m_dados, QStringLiteral("CPAGAR"));
            // VALOR and VL_RESTANTE receive the same amount rounded to cents, as nothing is paid
            // yet. DOC and HISTORICO are cut to 15 and 50 characters. The user is recorded only
            // when the instalments come from the duplicata, and is null otherwise.
            m_dados.Executa(QStringLiteral("INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, VALOR, HISTORICO, "
                                           "DESCONTO, JUROS, VLPAGO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_COMPRA, FK_USUARIO) "
                                           "VALUES (?, ?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), ?, 0, 0, 0, "
                                           "CAST(? AS NUMERIC(18,4)), 'A', ?, ?, ?)"),
                            {codigo, TAmbiente::Atual().Agora().date(), fornecedor, p.Doc.left(15), p.Vencimento,
                             V(p.Valor.roundCents()), p.Historico.left(50), V(p.Valor.roundCents()), empresa, compra,
                             plano->DaDuplicata ? QVariant(m_dados.idUsuario) : QVariant()});
        }
        // The down payment leaves the cash as SAIDA on the day of closing, under a DOC such as
        // "CO.123" for purchase 123. FKCOMPRA is what lets a later closing find and delete the
        // row.
        if (plano->Entrada > Currency()) {
            QVariantMap caixa = m_dados.CaixaNovoRegistro();
            caixa.insert(QStringLiteral("EMISSAO"), TAmbiente::Atual().Agora().date());
            caixa.insert(QStringLiteral("HORA_EMISSAO"), TAmbiente::Atual().Agora().time());
            caixa.insert(QStringLiteral("DOC"), QStringLiteral("CO.") + QString::number(compra));
            caixa.insert(QStringLiteral("TIPO_MOVIMENTO"), QStringLiteral("CO"));
            caixa.insert(QStringLiteral("FKCONTA"), emp.value(QStringLiteral("ID_CAIXA_GERAL")));
            caixa.insert(QStringLiteral("FKPLANO"), emp.value(QStringLiteral("ID_PLANO_COMPRA")));
            caixa.insert(QStringLiteral("HISTORICO"), m_dados.PegaNomePessoa(fornecedor).left(50));
            caixa.insert(QStringLiteral("ENTRADA"), V(Currency()));
            caixa.insert(QStringLiteral("SAIDA"), V(plano->Entrada.roundCents()));
            caixa.insert(QStringLiteral("EMPRESA"), empresa);
            caixa.insert(QStringLiteral("FKCOMPRA"), compra);
            caixa.insert(QStringLiteral("ID_USUARIO"), m_dados.idUsuario);
            m_dados.GravaCaixa(caixa);
        }
        if (plano->LeuDuplicata)
            m_dados.Executa(QStringLiteral("UPDATE COMPRA SET LEU_DUPLICATA = 'S' WHERE ID = ?"), {compra});
    }

    // The rows are copied into memory first, so the loops below can run their own statements
    // without an open cursor and both see the same data. ITEM order fixes the order in which the
    // costs and prices are applied.
    QVector<QVariantMap> itens;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT * FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND FK_PRODUTO > 0 ORDER BY ITEM, ID"), {compra});
        while (q.next()) itens.append(Linha(q));
    }
    TTabelasCompras tabelas(m_dados);
    // Unit cost of the goods by the invoice, used by the cost loop and the price loop alike. When
    // the formula gives nothing positive, the line's unit price stands in.
    const auto custoNota = [](const QVariantMap& l) {
        const Currency c = TCustoEntrada::CustoUnitarioMercadoria(ItemDeCustoDaLinha(l));
        return c > Currency() ? c : Valor(l, "VL_UNITARIO");
    };
    if (ajustaCusto) {
        TLog::Passo(kModulo, QStringLiteral("Finalizar: ajustando custo dos produtos"));
        for (const QVariantMap& l : itens) {
            // A line without quantity has no unit cost, and a bonus line would replace the
            // product's cost with goods that were not paid for.
            if (Valor(l, "QTD") <= Currency() || uBonificacao::CFOPNaoOneroso(&tabelas, Texto(l, "CFOP"))) continue;
            const Currency nota = custoNota(l);
            // The effective cost is sought in order: the PRECO_CUSTO stored on the line, the one
            // computed with the default options, and last the invoice cost. A line whose amounts
            // were edited has a null PRECO_CUSTO and so starts at the second step.
            Currency efetivo = Valor(l, "PRECO_CUSTO");
            if (efetivo <= Currency())
                efetivo = TCustoEntrada::CustoUnitarioEfetivo(ItemDeCustoDaLinha(l), TCustoEntrada::OpcoesPadrao());
            if (efetivo <= Currency()) efetivo = nota;
            // A false return is counted and the loop goes on, so one product that fails does not
            // stop the others or the closing.
            if (m_dados.AjustaCusto(l.value(QStringLiteral("FK_PRODUTO")).toInt(), nota, efetivo))
                ++r.CustosAjustados;
            else
                ++r.FalhasCusto;
        }
        TLog::Info(kModulo, QStringLiteral("Finalizar: custo dos produtos"),
                   QStringLiteral("%1 ajustado(s), %2 falha(s)").arg(r.CustosAjustados).arg(r.FalhasCusto));
    } else {
        TLog::Info(kModulo, QStringLiteral("Finalizar: custo NAO ajustado"),
                   QStringLiteral("AJUSTA_PC da nota e o flag da empresa estao desligados"));
    }
    if (preco) {
        TLog::Passo(kModulo, QStringLiteral("Finalizar: ajustando preco de venda e estoque"));
        for (const QVariantMap& l : itens) {
            const int produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
            // A bonus line does not reprice a product that already has a sale price, but it may
            // give one to a product that has none.
            if (uBonificacao::CFOPNaoOneroso(&tabelas, Texto(l, "CFOP")) && !ProdutoSemPrecoVenda(produto)) continue;
            // Without a price on the line the product keeps its own. Such lines are counted for
            // the log and are not failures; bonus lines skipped above do not enter this count.
            if (Valor(l, "PR_VENDA") <= Currency()) {
                ++r.SoCusto;
                continue;
            }
            if (!m_dados.AjustaPreco(produto, compra, custoNota(l), Valor(l, "PR_VENDA"), true, false)) ++r.FalhasPreco;
        }
        if (r.SoCusto > 0)
            TLog::Info(kModulo, QStringLiteral("Finalizar: itens sem preco de venda"),
                       QStringLiteral("%1 item(ns) tiveram so o custo atualizado").arg(r.SoCusto));
    } else {
        TLog::Info(kModulo, QStringLiteral("Finalizar: preco de venda NAO ajustado"),
                   QStringLiteral("checkbox \"Atualiza Pr.Venda\" desmarcado"));
    }
    // The purchase is marked fiscal when it has an access key. The status goes in the same
    // transaction as the payables and costs, so "F" is not stored without them.
    m_dados.Executa(QStringLiteral("UPDATE COMPRA SET STATUS = 'F', EHFISCAL = ?, DATA_FINALIZACAO = ?, "
                                   "HORA_FINALIZACAO = ?, FK_USUARIO_FINALIZACAO = ? WHERE ID = ?"),
                    {Texto(cab, "CHAVE").isEmpty() ? QStringLiteral("N") : QStringLiteral("S"), TAmbiente::Atual().Agora().date(),
                     TAmbiente::Atual().Agora().time(), m_dados.idUsuario, compra});
    t.Confirma();

    // The warnings come after the commit, so no transaction waits on a dialog. The purchase is
    // already closed by then: a failed cost or price is reported but does not reopen it, and r.Fim
    // is still Finalizada.
    if (r.FalhasCusto > 0) {
        TLog::Erro(kModulo, QStringLiteral("Finalizar: custo NAO gravado"),
                   QStringLiteral("%1 item(ns) falharam ao gravar o custo do produto").arg(r.FalhasCusto));
        TDialogo::Avisar(QStringLiteral("Atenção"), TextoCustoNaoAtualizado(r.FalhasCusto));
    }
    if (r.FalhasPreco > 0) {
        TLog::Erro(kModulo, QStringLiteral("Finalizar: preco de venda NAO gravado"),
                   QStringLiteral("%1 item(ns) falharam ao gravar o preco de venda").arg(r.FalhasPreco));
        TDialogo::Avisar(QStringLiteral("Atenção"), TextoPrecoNaoAtualizado(r.FalhasPreco));
    }
    TLog::Fim(kModulo, QStringLiteral("Finalizar compra"), QStringLiteral("compra=%1 FECHADA").arg(compra), inicio);
    r.Fim = TFimFinalizacao::Finalizada;
    return r;
}
