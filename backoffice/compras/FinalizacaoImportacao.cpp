/*
 * Turns a staged NF-e into a purchase. Finalizar runs its refusals first, each leaving a reason in
 * Fim and no purchase written; then it settles units and descriptions, asks about rows still
 * entering as closed packages, and hands over to GravarCompra. That method writes links, header,
 * items, stock and stock log under one transaction, so an exception on the way leaves no partial
 * purchase. The staging rows are the shared state: the settling steps change them before
 * GravarCompra reads them, so they must stay ahead of it.
 */
#include "backoffice/compras/FinalizacaoImportacao.h"

#include "backoffice/compras/Compra.h"
#include "backoffice/compras/CompraController.h"
#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/FatorEmbalagem.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Compras");

QString Atencao()
{
    return QStringLiteral("Atenção");
}

// num / den with six places, as text (the purchase line's unit value keeps them).
QString Seis(Currency num, Currency den)
{
    // A zero or negative divisor gives "0" instead of a division by zero.
    if (den <= Currency()) return QStringLiteral("0");
    const __int128 escala = 1000000;
    // The quotient is taken at twice the wanted scale, moved one away from zero and halved, which
    // rounds halves away from zero: 2 / 3 gives 1333333, then 1333334, then 666667, so "0.666667".
    // Both raw values carry the same scale, which cancels out, and the 128-bit product keeps the
    // multiplication from overflowing 64 bits.
    __int128 q = (__int128(num.raw()) * escala * 2 / den.raw() + (num.raw() >= 0 ? 1 : -1)) / 2;
    // The sign is kept apart because the whole part of -0.5 is 0 and would lose it, and because %
    // on a negative number gives a negative remainder that would spoil the zero-padded fraction.
    const bool negativo = q < 0;
    if (negativo) q = -q;
    const long long inteiro = static_cast<long long>(q / escala);
    const long long fracao = static_cast<long long>(q % escala);
    return QStringLiteral("%1%2.%3").arg(negativo ? "-" : "").arg(inteiro).arg(fracao, 6, 10, QLatin1Char('0'));
}

} // namespace

// The three objects are held by reference and must outlive this one.
TFinalizacaoImportacao::TFinalizacaoImportacao(TDados& dados, TCustoStaging& staging, TImportacaoXml& importacao,
                                               Currency margemDaNota)
    : m_dados(dados), m_staging(staging), m_importacao(importacao), m_margem(margemDaNota)
{
}

// A row qualifies when it has more than one unit per package, its sale unit still equals the
// invoiced one and that unit is a package. CX sold as CX with 12 is recalculated; CX sold as UN
// with 12 is left alone, since its sale unit was already settled.
int TFinalizacaoImportacao::AplicarFatorInformadoAMao()
{
    int n = 0;
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (m_staging.Valor(i, "QUANT_S") <= Currency::fromInt(1)) continue;
        if (m_staging.Texto(i, "UND_S") != m_staging.Texto(i, "UND_E")) continue;
        if (!uFatorEmbalagem::EhUnidadeEmbalagem(m_staging.Texto(i, "UND_E"))) continue;
        m_staging.RecalcularLinha(i, TModoRecalculo::UnidadesDigitadas);
        m_staging.Gravar(i, false);
        ++n;
    }
    // One commit covers the whole pass; when no row qualified there is nothing to commit or log.
    if (n > 0) {
        m_dados.Commit();
        TLog::Info(kModulo, QStringLiteral("Fator informado a mao: preco e unidade acertados"), QStringLiteral("%1 item(ns)").arg(n));
    }
    return n;
}

// Copies the row's sale unit, cut to three characters (SACO becomes SAC), onto products the note
// itself created; products registered earlier keep theirs. The count holds just the products whose
// unit really changed, because AtualizarCampoProduto returns false when the column already has
// that value.
int TFinalizacaoImportacao::AlinharUnidadeProdutosCriados()
{
    int n = 0;
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (!m_staging.ProdutoCriadoNaNota(i) || m_staging.Texto(i, "UND_S").isEmpty()) continue;
        // The exception is caught per row, so one product that can't be updated is logged and the
        // others are still aligned; the finalization goes on as well.
        try {
            if (m_importacao.AtualizarCampoProduto(m_staging.Produto(i), QStringLiteral("UNIDADE"), m_staging.Texto(i, "UND_S").left(3)))
                ++n;
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("Nao foi possivel alinhar a unidade do produto"),
                       QStringLiteral("produto=%1 %2").arg(m_staging.Produto(i)).arg(QString::fromUtf8(e.what())));
        }
    }
    if (n > 0) {
        m_dados.Commit();
        TLog::Info(kModulo, QStringLiteral("Unidade de venda alinhada no produto"), QStringLiteral("%1 produto(s)").arg(n));
    }
    return n;
}

// The outcome travels in Fim, which starts as Gravada, so every path that stops early has to set
// its own reason before returning. Compra stays 0 on those paths.
TResultadoFinalizacaoXml TFinalizacaoImportacao::Finalizar()
{
    TResultadoFinalizacaoXml r;
    const QString cfop = m_staging.TextoCabecalho("CFOP");
    // The header CFOP is mandatory because GravarCompra uses it for each item that has none of its
    // own.
    if (cfop.isEmpty()) {
        TDialogo::Avisar(Atencao(), QStringLiteral("Informe o CFOP de entrada antes de finalizar."));
        r.Fim = TFimFinalizacaoXml::SemCFOP;
        return r;
    }
    const QString chave = m_staging.TextoCabecalho("CHAVE");
    const QString nota = m_staging.TextoCabecalho("NOTA_FISCAL");
    const int fornecedor = m_staging.Cabecalho().value(QStringLiteral("ID_FORNECEDOR")).toInt();
    // A finished purchase blocks the note by access key or by number and supplier, even when the
    // stored purchase has a different key. The test on an empty CHAVE keeps two notes without a
    // key from matching each other.
    const QVariant lancada = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 ID FROM COMPRA WHERE STATUS = 'F' AND EMPRESA = ? AND "
                       "((CHAVE = ? AND CHAVE <> '') OR (NR_NOTA = ? AND FORNECEDOR = ?))"),
        {m_dados.idEmpresa, chave, nota, fornecedor});
    if (lancada.isValid()) {
        TDialogo::Avisar(Atencao(), QStringLiteral("Já existe uma compra lançada com este número de nota para este fornecedor."));
        r.Fim = TFimFinalizacaoXml::NotaJaLancada;
        return r;
    }
    if (m_staging.SemVinculo() > 0) {
        TDialogo::Avisar(Atencao(), QStringLiteral("Ainda há itens sem produto vinculado. Vincule ou cadastre todos antes de "
                                                   "finalizar a nota."));
        r.Fim = TFimFinalizacaoXml::ItensSemVinculo;
        return r;
    }
    // The order counts: the typed factor is applied before the sale unit is copied to the
    // products, and both come before the description clean-up, which takes only rows that sell
    // loose. These steps keep their results even if the operator goes back at the question below.
    AplicarFatorInformadoAMao();
    AlinharUnidadeProdutosCriados();
    m_importacao.LimparDescricoes();

    QStringList caixas;
    // Each line is laid out in fixed columns: the name cut and padded to 38, the unit padded to 4
    // and the sale price right-aligned in 10, so the list reads as a table.
    for (int i = 0; i < m_staging.Quantas(); ++i)
        if (m_staging.LinhaEntraComoEmbalagem(i))
            caixas << QStringLiteral("%1 %2  venda %3")
                          .arg(m_staging.Texto(i, "DESCRICAO_LOCAL").left(38), -38)
                          .arg(m_staging.Texto(i, "UND_E"), -4)
                          .arg(MoedaBr(m_staging.Valor(i, "PR_VENDA")), 10);
    if (!caixas.isEmpty()) {
        TLog::Aviso(kModulo, QStringLiteral("Itens entrando como embalagem no fechamento"),
                    QStringLiteral("%1 item(ns)").arg(caixas.size()));
        // Closed packages are a warning and not a refusal: the operator may continue, and going
        // back returns before any purchase is written.
        if (!TDialogo::Confirmar(uTextosCompras::TituloEntradaComoCaixa(), uTextosCompras::TextoEntradaComoCaixa(int(caixas.size())),
                                 caixas, uTextosCompras::DicaEntradaComoCaixa(), QStringLiteral("Continuar assim"),
                                 QStringLiteral("Voltar e corrigir"))) {
            r.Fim = TFimFinalizacaoXml::VoltouParaCorrigir;
            return r;
        }
    }

    // The purchase the note rewrites, when one is still open: refused when a supplier return points
    // at its items (reversing them would take returned goods out twice).
    const QVariant aberta = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 ID FROM COMPRA WHERE EMPRESA = ? AND COALESCE(STATUS, 'A') NOT IN ('F', 'C') AND "
                       "((CHAVE = ? AND CHAVE <> '') OR (COALESCE(CHAVE, '') = '' AND NR_NOTA = ? AND FORNECEDOR = ?)) "
                       "ORDER BY ID DESC"),
        {m_dados.idEmpresa, chave, nota, fornecedor});
    if (aberta.isValid()) {
        // Returns in situation A or F block the rewrite, and a null situation counts as A; a
        // return in any other situation doesn't.
        const QVariant devolucao = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 M.CODIGO FROM DEVOLUCAO_COMPRA_D D JOIN DEVOLUCA_COMPRA_M M ON M.CODIGO = "
                           "D.FK_DEVOLUCAO_COMPRA_M JOIN COMPRA_ITENS I ON I.ID = D.FK_COMPRA_ITEM WHERE I.FK_COMPRA = ? "
                           "AND COALESCE(M.SITUACAO, 'A') IN ('A', 'F') ORDER BY M.CODIGO"),
            {aberta});
        if (devolucao.isValid()) {
            TDialogo::Avisar(Atencao(), QStringLiteral("A compra %1 desta nota tem a devolucao %2 ao fornecedor: os itens nao "
                                                       "podem ser refeitos.\r\nCancele a devolucao antes de finalizar de novo.")
                                            .arg(aberta.toInt())
                                            .arg(devolucao.toInt()));
            r.Fim = TFimFinalizacaoXml::TemDevolucao;
            return r;
        }
    }

    // GravarCompra also reports through its argument whether an open purchase was rewritten or a
    // new one made. A failure leaves this method as an exception, so the log line below is reached
    // only after the commit.
    r.Compra = GravarCompra(r.Reprocessada);
    TLog::Info(kModulo, QStringLiteral("Nota materializada, abrindo lancamento"),
               QStringLiteral("compra=%1 margem=%2").arg(r.Compra).arg(m_margem.toDouble(), 0, 'g', 6));
    return r;
}

// Works in a fixed order: links, header, removal of the old items on a re-run, then the new items.
// The old items must be reversed before the new ones are inserted, since the DELETE goes by
// purchase and would take both.
int TFinalizacaoImportacao::GravarCompra(bool& reprocessada)
{
    const QVariantMap& m = m_staging.Cabecalho();
    const QString chave = m_staging.TextoCabecalho("CHAVE");
    const QString nota = m_staging.TextoCabecalho("NOTA_FISCAL");
    const int fornecedor = m.value(QStringLiteral("ID_FORNECEDOR")).toInt();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const auto money = [&](const char* c) { return m_staging.ValorCabecalho(QString::fromLatin1(c)).toVariant(); };

    // Everything down to Confirma belongs to this transaction; leaving by an exception skips the
    // confirmation.
    TransacaoDados t(m_dados.Conexao());
    // The supplier's product links.
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (m_staging.Produto(i) < 1) continue;
        // The code is cut to 30 characters here and also in the lookup made by the import, so a
        // longer supplier code finds its link again next time.
        const QString codigo = m_staging.Texto(i, "ID_PRODUTO_FOR").left(30);
        const QVariantList chaveDePara{m_dados.idEmpresa, fornecedor, codigo};
        if (!m_dados.Valor(QStringLiteral("SELECT 1 FROM XMLPRODUTO WHERE FKEMPRESA = ? AND ID_FORNECEDOR = ? AND ID_PRODUTO_FORN = ?"),
                           chaveDePara)
                 .isValid())
            m_dados.Executa(QStringLiteral("INSERT INTO XMLPRODUTO (FKEMPRESA, ID_FORNECEDOR, ID_PRODUTO_FORN, ID_PRODUTO_LOCAL) "
                                           "VALUES (?, ?, ?, ?)"),
                            {m_dados.idEmpresa, fornecedor, codigo, m_staging.Produto(i)});
        // The link is refreshed even when it existed, so the latest note wins. QTD_S and UN_S are
        // what the next import reads: a stored 12 is then used as the factor and no deduction is
        // made from the unit or description.
        m_dados.Executa(QStringLiteral("UPDATE XMLPRODUTO SET UN_E = ?, UN_S = ?, FK_GRUPO = ?, QTD_E = 1, QTD_S = ? "
                                       "WHERE FKEMPRESA = ? AND ID_FORNECEDOR = ? AND ID_PRODUTO_FORN = ?"),
                        {m_staging.Texto(i, "UND_E").left(60), m_staging.Texto(i, "UND_S").left(3),
                         m_staging.Campo(i, "FK_GRUPO").toInt(), m_staging.Valor(i, "QUANT_S").toVariant(), m_dados.idEmpresa,
                         fornecedor, codigo});
    }

    // The header: the open purchase of this note again, else a new one.
    const QVariant aberta = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 ID FROM COMPRA WHERE EMPRESA = ? AND COALESCE(STATUS, 'A') NOT IN ('F', 'C') AND "
                       "((CHAVE = ? AND CHAVE <> '') OR (COALESCE(CHAVE, '') = '' AND NR_NOTA = ? AND FORNECEDOR = ?)) "
                       "ORDER BY ID DESC"),
        {m_dados.idEmpresa, chave, nota, fornecedor});
    // Unlike the finished-purchase check, number and supplier match here only a purchase stored
    // without a key, so an open purchase holding another key is never overwritten. With several
    // candidates the highest ID is taken.
    reprocessada = aberta.isValid();
    const int compra = reprocessada ? aberta.toInt() : ProximoId(m_dados, QStringLiteral("COMPRA"));
    // A new purchase gets a bare row with zero totals, and the UPDATE below fills it exactly as it
    // refills an existing one. That UPDATE leaves DTENTRADA alone, so a re-run keeps its first
    // entry date.
    if (!reprocessada)
        m_dados.Executa(QStringLiteral("INSERT INTO COMPRA (ID, EMPRESA, STATUS, DTENTRADA, DTEMISSAO, GERA_CP, GERA_ES, "
                                       "AJUSTA_PC, LEUXML, EHFISCAL, FRETE, SUBTOTAL, DESPESAS, SEGURO, DESCONTO, TOTAL) "
                                       "VALUES (?, ?, 'A', ?, ?, 'S', 'S', 'S', 'N', 'N', 0, 0, 0, 0, 0, 0)"),
                        {compra, m_dados.idEmpresa, hoje, hoje});
    // Both company settings count as on unless they hold "N", so a blank or unset value means yes.
    const bool comEncargos = m_dados.Empresa(QStringLiteral("NT_COMPRA_IMP_CUSTO")).toString().trimmed() != QLatin1String("N");
    const bool atualizaVenda = m_dados.Empresa(QStringLiteral("ATUALIZA_PR_VENDA")).toString().trimmed() != QLatin1String("N");
    // A margin given for the note turns on the sale price adjustment even when the company setting
    // is off.
    const QString ajustaPv = m_margem > Currency() || atualizaVenda ? QStringLiteral("S") : QStringLiteral("N");
    m_dados.Executa(
        QStringLiteral("UPDATE COMPRA SET EMPRESA = ?, DTEMISSAO = ?, FORNECEDOR = ?, MODELO = ?, SERIE = ?, CHAVE = ?, "
                       "FRETE = ?, SUBTOTAL = ?, DESPESAS = ?, SEGURO = ?, DESCONTO = ?, BASE_IPI = ?, BASE_ICM = ?, "
                       "BASE_ST = ?, BASE_PIS = ?, BASE_COF = ?, TOTAL_IPI = ?, TOTAL_ICM = ?, TOTAL_ST = ?, TOTAL_PIS = ?, "
                       "TOTAL_COF = ?, TOTAL = ?, LEUXML = 'S', AJUSTA_PC = ?, AJUSTA_PV = ?, NR_NOTA = ?, XML = ? WHERE ID = ?"),
        {m_dados.idEmpresa, m.value(QStringLiteral("DATA_EMISSAO_NF")), fornecedor, m_staging.TextoCabecalho("MODELO"),
         m_staging.TextoCabecalho("SERIE"), chave.left(44), money("FRETE"), money("SUB_TOTAL"), money("OUTRAS_DESPESAS"),
         money("SEGURO"), money("DESCONTO"), money("BASE_IPI"), money("BASE_ICMS"), money("BASE_ST"), money("BASE_PIS"),
         money("BASE_COFINS"), money("TOTAL_IPI"), money("TOTAL_ICMS"), money("TOTAL_ST"), money("TOTAL_PIS"),
         money("TOTAL_COFINS"), money("TOTAL"), comEncargos ? "S" : "N", ajustaPv, nota.left(15),
         m.value(QStringLiteral("XML")), compra});

    // A re-run: the old items leave stock first.
    if (reprocessada) {
        // The old rows are copied to a list first, so that stock is moved after the result set has
        // been read to its end.
        QSqlQuery velhos = m_dados.Executa(
            QStringLiteral("SELECT I.FK_PRODUTO, I.FK_GRADE_PRODUTO, I.QTD, I.GERA_ES, C.GERA_ES FROM COMPRA_ITENS I "
                           "JOIN COMPRA C ON C.ID = I.FK_COMPRA WHERE I.FK_COMPRA = ? ORDER BY I.ID"),
            {compra});
        struct Velho
        {
            int produto, grade;
            Currency qtd;
            bool move;
        };
        QVector<Velho> lista;
        while (velhos.next())
            lista << Velho{velhos.value(0).toInt(), velhos.value(1).toInt(), Currency::fromVariant(velhos.value(2)),
                           TCompraController::MoveEstoque(velhos.value(3), velhos.value(4))};
        for (const Velho& v : lista) {
            // Only what really entered stock is taken out: rows without a product, or whose own
            // and purchase GERA_ES flags say they didn't move, are passed over.
            if (v.produto <= 0 || !v.move) continue;
            // Stock takes the negative quantity, while the log takes the positive one with "S" as
            // its direction.
            MoverEstoque(m_dados, v.produto, v.grade, -v.qtd);
            TCompraController::GravarKardex(m_dados, v.produto, v.qtd, QStringLiteral("S"),
                                            QStringLiteral("REPROC.COMPRA ") + QString::number(compra),
                                            QStringLiteral("Refinalizacao da nota ") + nota);
        }
        m_dados.Executa(QStringLiteral("DELETE FROM COMPRA_ITENS WHERE FK_COMPRA = ?"), {compra});
    }

    // The items, each entering stock.
    const QString cfopNota = m_staging.TextoCabecalho("CFOP");
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        const auto v = [&](const char* c) { return m_staging.Valor(i, c).toVariant(); };
        const int id = ProximoId(m_dados, QStringLiteral("COMPRA_ITENS"));
        const Currency qtd = m_staging.Valor(i, "QTD_TOTAL");
        const Currency vlItem = m_staging.Valor(i, "VL_ITEM");
        // The unit value is derived from the line total so that it agrees with it: 100 over 36
        // units gives "2.777778". It goes as text and is cast in the SQL to keep the six places.
        // Without a positive quantity PRECO_S is used.
        const QString unitario = qtd > Currency() ? Seis(vlItem, qtd) : m_staging.Valor(i, "PRECO_S").toString(4);
        const QString cfop = m_staging.Texto(i, "CFOP").isEmpty() ? cfopNota : m_staging.Texto(i, "CFOP");
        const int produto = m_staging.Produto(i);
        const int grade = m_staging.Campo(i, "FK_GRADE_PRODUTO").toInt();
        // ITEM is numbered from 1 in staging order, and a grid of 0 is stored as null. GERA_ES is
        // written as 'S', which is what lets a later re-run reverse these rows.
        m_dados.Executa(
            QStringLiteral(
                "INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, FK_PRODUTO_FORN, FK_GRADE_PRODUTO, "
                "CFOP, CST_ICM, CST_PIS, CST_COF, CST_IPI, GERA_CP, GERA_ES, SITUACAO, QTD, E_MEDIO, VL_UNITARIO, VL_ITEM, "
                "BASE_IPI, ALIQ_IPI, VL_IPI, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, BASE_PIS, ALIQ_PIS, "
                "VL_PIS, BASE_COF, ALIQ_COF, VL_COF, FRETE1, DESPESA, SEGURO, DESCONTO, PR_VENDA, PRECO_CUSTO, PR_MARGEM, "
                "PR_SUGESTAO, PR_ANTERIOR, PR_VENDA_ANTERIOR, FK_USUARIO, CSOSN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "'S', 'S', 'A', ?, ?, CAST(? AS NUMERIC(15,6)), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?)"),
            {id,
             compra,
             m_dados.idEmpresa,
             i + 1,
             produto,
             m_staging.Texto(i, "ID_PRODUTO_FOR").left(30),
             grade > 0 ? QVariant(grade) : QVariant(),
             cfop.left(4),
             m_staging.Texto(i, "CST_ICMS").isEmpty() ? QStringLiteral("...") : m_staging.Texto(i, "CST_ICMS").left(5),
             m_staging.Texto(i, "CST_PIS").left(3),
             m_staging.Texto(i, "CST_COFINS").left(3),
             m_staging.Texto(i, "CST_IPI").left(3),
             qtd.toVariant(),
             qtd.toVariant(),
             unitario,
             vlItem.toVariant(),
             v("BASE_IPI"),
             v("ALIQ_IPI"),
             v("VL_IPI"),
             v("BASE_ICMS"),
             v("ALIQ_ICMS"),
             v("VL_ICMS"),
             v("BASE_ST"),
             v("ALIQ_ST"),
             v("VL_ST"),
             v("BASE_PIS"),
             v("ALIQ_PIS"),
             v("VL_PIS"),
             v("BASE_COFINS"),
             v("ALIQ_COFINS"),
             v("VL_COFINS"),
             v("FRETE"),
             v("DESPESAS"),
             v("SEGURO"),
             v("DESCONTO"),
             v("PR_VENDA"),
             v("PRECO_CUSTO"),
             v("PR_MARGEM"),
             v("PR_SUGESTAO"),
             v("PR_ANTERIOR"),
             v("PR_VENDA_ANTERIOR"),
             m_dados.idUsuario,
             m_staging.Texto(i, "CSOSN").left(5)});
        // Stock and log move by QTD_TOTAL, the same quantity stored in QTD, so reversing the item
        // later takes out exactly what entered here.
        MoverEstoque(m_dados, produto, grade, qtd);
        TCompraController::GravarKardex(m_dados, produto, qtd, QStringLiteral("E"), QStringLiteral("COMPRA ") + QString::number(compra),
                                        QStringLiteral("Entrada da nota ") + nota);
        // The retained ST the note declared, onto the product it is linked to.
        if (!m_staging.Campo(i, "PST_RET").isNull() && produto > 0)
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET PST_RET = ?, VICMS_SUBSTITUTO = ?, VBCSTRET = ?, VICMSSTRET = ? "
                                           "WHERE CODIGO = ?"),
                            {v("PST_RET"), m_staging.Valor(i, "VICMS_SUBSTITUTO").roundCents().toVariant(),
                             m_staging.Valor(i, "VBCSTRET").roundCents().toVariant(),
                             m_staging.Valor(i, "VICMSSTRET").roundCents().toVariant(), produto});
        // An exception thrown by the callback passes Confirma by, just like a failure of the
        // database.
        if (AposItem) AposItem(i);
    }
    t.Confirma();
    return compra;
}
