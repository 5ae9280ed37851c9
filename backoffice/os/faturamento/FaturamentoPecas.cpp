// The fiscal snapshot of an order's items, the type's billing flags and the NF-e of the goods.
#include "backoffice/os/OSController.h"
#include "backoffice/os/faturamento/FaturamentoInterno.h"
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

using namespace osfaturamento;

namespace {

// The company's tax regime for the snapshot and the CST/CSOSN choice: its CRT when the company
// row is loaded and the value is set, else "1" (Simples Nacional).
QString regimeDaEmpresa(const TDados& dados)
{
    const QString crt = txt(dados.Empresa(QStringLiteral("CRT")));
    return crt.isEmpty() ? QStringLiteral("1") : crt;
}

// A CFOP as stored: the product's interstate one is a number column, where 0 means none.
QString cfopDe(const QVariant& v)
{
    const QString s = txt(v);
    return s == QLatin1String("0") ? QString() : s;
}

} // namespace

// --- Snapshot and type ---------------------------------------------------------------------------

void TOSFaturamento::SnapshotFiscalItem(TDados& dados, int aItem)
{
    // Copies the product's fiscal data onto the item, so that a later change to the product does
    // not alter the item's copy; FaturarPecasOS prefers this copy to the product's current values.
    // A failure is only logged, so the caller cannot tell that the copy was not made.
    if (aItem < 1) return;
    try {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT D.TIPO, D.ISS_RETIDO, P.CODIGO, P.NCM, P.CEST, P.CFOP, P.CSOSN, P.CSTICMS, "
                           "P.COD_SERVICO_LC116, P.ALIQ_ISS, P.CNAE_SERVICO FROM OS_DETALHE D "
                           "JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.CODIGO = ?"),
            {aItem});
        // The inner join on PRODUTO finds no row for a free-text item, whose fiscal columns are
        // then left as they are.
        if (!q.next()) return;
        const bool servico = txt(q.value(0)).toUpper() == QLatin1String("S");
        QString sql;
        QVariantList p;
        // Each branch fills the columns of its own kind and nulls those of the other, so an item
        // changed from goods to service, or back, keeps nothing of its former kind.
        if (!servico) {
            // The item has a single CST_CSOSN column, so the regime decides here which of the
            // product's two codes goes into it. FaturarPecasOS reads it back by the same regime
            // test.
            const QString cst = regimeDaEmpresa(dados) == QLatin1String("1") ? txt(q.value(6)) : txt(q.value(7));
            sql = QStringLiteral("UPDATE OS_DETALHE SET NCM = ?, CEST = ?, CFOP = ?, CST_CSOSN = ?, COD_SERVICO_LC116 = "
                                 "NULL, CNAE = NULL, ALIQ_ISS = NULL, ISS_RETIDO = NULL WHERE CODIGO = ?");
            p = {textoOuNulo(txt(q.value(3)).left(10)), textoOuNulo(txt(q.value(4)).left(9)),
                 textoOuNulo(cfopDe(q.value(5)).left(5)), textoOuNulo(cst.left(4)), aItem};
        } else {
            // Whether ISS is withheld is the item's own choice, not the product's, so a value
            // already set survives the snapshot and only a blank one becomes "N".
            const QString retido = txt(q.value(1)).isEmpty() ? QStringLiteral("N") : txt(q.value(1));
            sql = QStringLiteral("UPDATE OS_DETALHE SET COD_SERVICO_LC116 = ?, ALIQ_ISS = ?, CNAE = ?, ISS_RETIDO = ?, "
                                 "NCM = NULL, CEST = NULL, CFOP = NULL, CST_CSOSN = NULL WHERE CODIGO = ?");
            p = {textoOuNulo(txt(q.value(8)).left(10)),
                 q.value(9).isNull() ? QVariant(QMetaType(QMetaType::QString)) : numeroDe(q.value(9)).toVariant(),
                 textoOuNulo(txt(q.value(10)).left(10)), retido.left(1), aItem};
        }
        // Everything the update needs is already in sql and p, so the read can be closed before
        // the write transaction opens.
        q.finish();
        TransacaoDados t(dados.Conexao());
        dados.Executa(sql, p);
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("instantaneo fiscal do item %1").arg(aItem), mensagemDe(e));
    }
}

void TOSFaturamento::FlagsFaturamentoTipo(TDados& dados, int aOS, bool& oNFe, bool& oNFSe)
{
    // Both flags start as true and only an explicit "N" turns one off: an unknown order, a type
    // without a row and a blank flag all bill both documents. An order with type null or 0 takes
    // the flags of type 1.
    oNFe = true;
    oNFSe = true;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT T.FATURA_NFE, T.FATURA_NFSE FROM OS_MASTER M "
                       "LEFT JOIN OS_TIPO T ON T.CODIGO = COALESCE(NULLIF(M.FK_OS_TIPO, 0), 1) WHERE M.CODIGO = ?"),
        {aOS});
    if (!q.next()) return;
    oNFe = txt(q.value(0)).toUpper() != QLatin1String("N");
    oNFSe = txt(q.value(1)).toUpper() != QLatin1String("N");
}

bool TOSFaturamento::OSTemItensNFe(TDados& dados, int aOS)
{
    // The same test as TItemPeca::faturavel(), made in the database: an existing product and a
    // quantity above 0. Keep the two in step, or the billing state will disagree with what
    // FaturarPecasOS accepts.
    return dados
        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM OS_DETALHE D JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO "
                              "WHERE D.FK_OS_MASTER = ? AND UPPER(TRIM(D.TIPO)) IN ('P', 'M') AND D.QTD > 0"),
               {aOS})
        .isValid();
}

// --- NF-e state ----------------------------------------------------------------------------------

QString TOSFaturamento::SituacaoNFeDaOS(TDados& dados, int aOS, int& oNFe, int& oNumero)
{
    // Returns the NF-e's stored situation, or one of two made-up answers: "X" when the order has
    // no NF-e, or does not exist itself, and "0" when its link points to an NF-e row that is gone.
    // Both outputs are set on every path.
    oNFe = 0;
    oNumero = 0;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT M.FK_NFE, N.CODIGO, N.NUMERO, N.SITUACAO FROM OS_MASTER M "
                       "LEFT JOIN NFE_MASTER N ON N.CODIGO = M.FK_NFE WHERE M.CODIGO = ?"),
        {aOS});
    if (!q.next()) return QStringLiteral("X");
    oNFe = inteiro(q.value(0));
    if (oNFe <= 0) {
        oNFe = 0;
        return QStringLiteral("X");
    }
    // oNFe keeps the dangling code here, so the caller can still tell a broken link from no link
    // at all, while oNumero stays 0.
    if (q.value(1).isNull()) return QStringLiteral("0");
    oNumero = inteiro(q.value(2));
    return txt(q.value(3));
}

void TOSFaturamento::LiberarNFeDaOS(TDados& dados, int aOS, const QString& aDescSituacao)
{
    // The number is read before the link is cleared, because the history text needs it and it can
    // be reached only through that link.
    int nfe = 0, numero = 0;
    (void)SituacaoNFeDaOS(dados, aOS, nfe, numero);
    // Only the link goes; the NF-e row is not touched. With FK_NFE null, FaturarPecasOS accepts
    // the order again, so the caller must have settled beforehand that this NF-e may be let go.
    TransacaoDados t(dados.Conexao());
    dados.Executa(QStringLiteral("UPDATE OS_MASTER SET FK_NFE = NULL WHERE CODIGO = ?"), {aOS});
    TOSController::GravarEvento(dados, aOS, QStringLiteral("FATURAMENTO"),
                                QStringLiteral("NF-e ") + QString::number(numero) + QStringLiteral(" (") + aDescSituacao +
                                    QStringLiteral(") desvinculada - OS liberada para refaturamento"));
    t.Confirma();
}

// --- The NF-e of the goods -----------------------------------------------------------------------

namespace {

// One goods item with the snapshot's values and the product's side by side. They are kept apart
// until the NF-e item is written, where the snapshot wins and the product fills the gaps.
struct TItemPeca
{
    int codigo = 0;
    bool material = false;
    int produto = 0; // 0: no product row
    Currency qtd, preco, total;
    int grade = 0;
    QString discriminacao;
    QString ncm, cest, cfop, cstCsosn; // the snapshot
    // The product's.
    QString codBarra, pNcm, pCest, pCfop, pCfopExterno, pCst, pCsosn, pCsts, pCstIpi, pUnidade, pTipo, pDescricao;
    Currency aliqIcm, aliqPis, aliqCof, aliqIpi, pstRet, vIcmsSubst;
    // Free text (no product) and zero quantities stay off the NF-e, though their totals still
    // weigh in the discount split.
    bool faturavel() const { return produto > 0 && qtd > Currency(); }
};

// For refusals raised inside the transaction: throwing leaves it unconfirmed, and the text reaches
// the user through the catch at the end of FaturarPecasOS.
class EFaturamentoPecas : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

} // namespace

// Turns the goods of a concluded order into one open NF-e. All that can be refused by reading
// alone is refused first, before a fiscal number is taken. Then, in one transaction, the order is
// locked, the NF-e is written with zero sums, its items are added, the sums are filled in and the
// order is linked. From the lock on, failures come back in Mensagem, not as exceptions.
TResultadoFaturamentoOS TOSFaturamento::FaturarPecasOS(TDados& dados, int aOS)
{
    TResultadoFaturamentoOS r;
    bool faturaNFe = true, faturaNFSe = true;
    FlagsFaturamentoTipo(dados, aOS, faturaNFe, faturaNFSe);
    if (!faturaNFe) {
        r.Mensagem = QStringLiteral("O Tipo desta OS nao fatura NF-e (veja o cadastro de Tipos de OS).");
        return r;
    }
    QSqlQuery m = dados.Executa(QStringLiteral("SELECT SITUACAO, FK_NFE, FK_CLIENTE, FK_EMPRESA, FK_ATENDENDE, "
                                               "VL_DESC_PECAS, VL_DESC_MATERIAIS FROM OS_MASTER WHERE CODIGO = ?"),
                                {aOS});
    if (!m.next()) {
        r.Mensagem = QStringLiteral("OS nao encontrada.");
        return r;
    }
    const QString situacao = txt(m.value(0)).toUpper();
    const int fkNFe = inteiro(m.value(1));
    const int cliente = inteiro(m.value(2));
    const int empresa = inteiro(m.value(3));
    const int atendente = inteiro(m.value(4));
    const Currency descPecas = Currency::fromVariant(m.value(5));
    const Currency descMateriais = Currency::fromVariant(m.value(6));
    m.finish();
    if (situacao != QLatin1String("F")) {
        r.Mensagem = QStringLiteral("Somente OS CONCLUIDA pode ser faturada.");
        return r;
    }
    // An early answer without a lock; the check that counts is repeated below once the order's row
    // is held.
    if (fkNFe > 0) {
        r.Mensagem = QStringLiteral("Esta OS ja possui NF-e gerada (codigo %1). Consulte a tela de NF-e.").arg(fkNFe);
        return r;
    }
    // The regime, the state and the series below come from the selected company's row, so an order
    // of another company would be billed with the wrong ones.
    if (empresa != dados.idEmpresa) {
        r.Mensagem = QStringLiteral("A OS pertence a outra empresa. Selecione a empresa da OS antes de faturar.");
        return r;
    }
    const int clientePadrao = inteiro(dados.Valor(
        QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {dados.idEmpresa}));
    QSqlQuery c = dados.Executa(QStringLiteral("SELECT CNPJ, ISENTO, UF FROM PESSOA WHERE CODIGO = ?"), {cliente});
    // The query returns no row for an unknown client, which is refused in the same way as the
    // default consumer.
    const bool temCliente = cliente > 0 && c.next();
    if (!temCliente || cliente == clientePadrao) {
        r.Mensagem = QStringLiteral("A NF-e exige cliente identificado. Vincule um cliente (diferente do consumidor "
                                    "padrao) a OS antes de faturar.");
        return r;
    }
    const QString documento = letrasEDigitos(txt(c.value(0)));
    const QString isento = txt(c.value(1));
    const QString ufCliente = txt(c.value(2)).toUpper();
    c.finish();
    // Punctuation is already gone, so only the length is judged: 11 characters for a CPF, 14 for a
    // CNPJ. Letters are kept by letrasEDigitos and count too. Check digits are not verified here.
    if (documento.size() != 11 && documento.size() != 14) {
        r.Mensagem = QStringLiteral("Cliente sem CPF/CNPJ valido no cadastro. Complete o cadastro antes de faturar.");
        return r;
    }

    // 1. The consumer flag and the states.
    const QString consumidorFinal = isento == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("S");
    const QString ufEmpresa = txt(dados.Empresa(QStringLiteral("UF"))).toUpper();
    // A client without a state is treated as being in the company's own.
    const bool interestadual = !ufCliente.isEmpty() && ufCliente != ufEmpresa;
    const bool simples = regimeDaEmpresa(dados) == QLatin1String("1");

    // 2. The goods with their products.
    std::vector<TItemPeca> itens;
    {
        // The left join keeps items without a product: they are needed for the discount share and
        // for the list of what was not billed.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT D.CODIGO, D.TIPO, D.QTD, D.PRECO, D.TOTAL, D.FK_GRADE, D.DISCRIMINACAO, D.NCM, D.CEST, "
                           "D.CFOP, D.CST_CSOSN, P.CODIGO, P.CODBARRA, P.NCM, P.CEST, P.CFOP, P.CFOP_EXTERNO, P.CSTICMS, "
                           "P.CSOSN, P.CSTS, P.CSTIPI, P.UNIDADE, P.TIPO, P.DESCRICAO, P.ALIQ_ICM, P.ALIQ_PIS, "
                           "P.ALIQ_COF, P.ALIQ_IPI, P.PST_RET, P.VICMS_SUBSTITUTO FROM OS_DETALHE D "
                           "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO "
                           "WHERE D.FK_OS_MASTER = ? AND UPPER(TRIM(D.TIPO)) IN ('P', 'M') ORDER BY D.CODIGO"),
            {aOS});
        while (q.next()) {
            TItemPeca i;
            i.codigo = q.value(0).toInt();
            i.material = txt(q.value(1)).toUpper() == QLatin1String("M");
            i.qtd = Currency::fromVariant(q.value(2));
            i.preco = Currency::fromVariant(q.value(3));
            // A missing total is worked out from quantity and price, so 3 at 10.50 give 31.50. A
            // stored total is taken as it is, even if it differs from the product of the two.
            i.total = q.value(4).isNull() ? (i.qtd * i.preco).roundCents() : Currency::fromVariant(q.value(4));
            i.grade = inteiro(q.value(5));
            i.discriminacao = txt(q.value(6));
            i.ncm = txt(q.value(7));
            i.cest = txt(q.value(8));
            i.cfop = cfopDe(q.value(9));
            i.cstCsosn = txt(q.value(10));
            // Taken from the joined product row and not from the item's FK_PRODUTO, so a reference
            // to a deleted product gives 0 and the item is not billed.
            i.produto = inteiro(q.value(11));
            i.codBarra = txt(q.value(12));
            i.pNcm = txt(q.value(13));
            i.pCest = txt(q.value(14));
            i.pCfop = cfopDe(q.value(15));
            i.pCfopExterno = cfopDe(q.value(16));
            i.pCst = txt(q.value(17));
            i.pCsosn = txt(q.value(18));
            i.pCsts = txt(q.value(19));
            i.pCstIpi = txt(q.value(20));
            i.pUnidade = txt(q.value(21));
            i.pTipo = txt(q.value(22));
            i.pDescricao = txt(q.value(23));
            i.aliqIcm = numeroDe(q.value(24));
            i.aliqPis = numeroDe(q.value(25));
            i.aliqCof = numeroDe(q.value(26));
            i.aliqIpi = numeroDe(q.value(27));
            i.pstRet = numeroDe(q.value(28));
            i.vIcmsSubst = numeroDe(q.value(29));
            itens.push_back(i);
        }
    }
    Currency totalPecas, totalMateriais, faturavelPecas, faturavelMateriais;
    // The last billable item of each kind, as an index into itens. It takes the rounding remainder
    // of the discount below, and -1 means that the kind has nothing to bill.
    int ultimaPeca = -1, ultimoMaterial = -1;
    for (int k = 0; k < int(itens.size()); ++k) {
        const TItemPeca& i = itens[std::size_t(k)];
        (i.material ? totalMateriais : totalPecas) += i.total;
        if (i.faturavel()) {
            (i.material ? faturavelMateriais : faturavelPecas) += i.total;
            (i.material ? ultimoMaterial : ultimaPeca) = k;
        } else {
            // Also lists items that do have a product but no quantity. The text is filled before
            // the later checks, so it is there even when the billing is refused.
            r.AvisoNaoFaturaveis += QStringLiteral("- ") + i.discriminacao + kCRLF;
        }
    }
    // 3. Services on the same order.
    r.TemServicos = dados
                        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM OS_DETALHE WHERE FK_OS_MASTER = ? AND "
                                              "UPPER(TRIM(TIPO)) = 'S'"),
                               {aOS})
                        .isValid();
    if (ultimaPeca < 0 && ultimoMaterial < 0) {
        r.Mensagem = QStringLiteral("Nenhuma peca/material com produto vinculado para faturar. Itens de texto livre nao "
                                    "entram na NF-e.");
        return r;
    }

    // 4. The discounts carried: the share of the billable goods (free text keeps its part off).
    auto descontoLevado = [](Currency desconto, Currency faturavel, Currency total) {
        // A discount of 10.00 on goods of 100.00, of which 80.00 are billable, carries 10.00 *
        // 80.00 / 100.00 = 8.00. The test on total also prevents a division by zero.
        if (desconto <= Currency() || total <= Currency()) return Currency();
        return (desconto * faturavel / total).roundCents();
    };
    // Parts and materials are worked out separately, because the order holds a discount for each
    // and one must not spill into the other.
    const Currency descNFePecas = descontoLevado(descPecas, faturavelPecas, totalPecas);
    const Currency descNFeMateriais = descontoLevado(descMateriais, faturavelMateriais, totalMateriais);

    // 5. The series.
    QString serie = txt(dados.Empresa(QStringLiteral("NFE_SERIE")));
    if (serie.isEmpty()) serie = QStringLiteral("1");
    const int numeroInicial = inteiro(dados.Empresa(QStringLiteral("N_INICIAL_NFE")));

    // Declared outside the try so that the catch can tell, by a value above 0, that a number was
    // consumed before the failure.
    int numero = 0;
    TPontosDeFalha::Passar("os.faturamento.nfe.antes_da_trava");
    try {
        TransacaoDados t(dados.Conexao());
        // The order's row held for this unit: a second terminal billing it at the same moment
        // waits here and then finds the NF-e made (or the conflict), and takes no number.
        {
            QSqlQuery trava = dados.Executa(
                QStringLiteral("SELECT COALESCE(FK_NFE, 0) FROM OS_MASTER WHERE CODIGO = ? WITH LOCK"), {aOS});
            if (!trava.next()) {
                // next() returns false both for an error, such as a lock that could not be had,
                // and for an order that is gone. lastError() separates the two, so that a lock
                // conflict is not reported as a missing order.
                if (trava.lastError().isValid()) throw ErroBanco(trava.lastError(), QStringLiteral("leitura"));
                throw EFaturamentoPecas(QStringLiteral("OS nao encontrada."));
            }
            if (trava.value(0).toInt() > 0) {
                // The link is read again under the lock, since the value read at the start may be
                // out of date by now. The code is copied before the query is closed, and the
                // rollback then releases the row.
                const int outra = trava.value(0).toInt();
                trava.finish();
                t.Desfaz();
                r.Mensagem =
                    QStringLiteral("Esta OS ja possui NF-e gerada (codigo %1). Consulte a tela de NF-e.").arg(outra);
                return r;
            }
        }
        // 6. The fiscal number (its own transaction: never shared by two terminals) and the key.
        numero = dados.ProximoNumeroFiscal(QStringLiteral("55"), empresa, serie, numeroInicial, false);
        const int codigo = ChaveNova(dados, QStringLiteral("NFE_MASTER"));
        const QDateTime agora = TAmbiente::Atual().Agora();
        // 7. The NF-e, open.
        dados.Executa(
            QStringLiteral(
                "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO, "
                "HORA_SAIDA, ID_EMITENTE, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_VENDEDOR, FINALIDADE, MOVIMENTO, CFOP, "
                "CONSUMIDOR_FINAL, TIPO_FRETE, SITUACAO, GERA_ES, INDPAG, TPPAG, SUBTOTAL, DESCONTO, TOTAL, FRETE, "
                "SEGURO, DESPESAS, OUTROS, TROCO, FLAG, TIPO_EMISSAO, OBSCONTRIBUINTE) VALUES (?, ?, ?, '55', ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, '0', 'S', 0, ?, '5', '1', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'S', '0', ?)"),
            {codigo, numero, serie, FiscDFeUtil::GerarCodigoDFe(numero, 8), agora.date(), agora.date(), agora.time(),
             agora.time(), empresa, empresa, cliente, dados.idUsuario > 0 ? QVariant(dados.idUsuario) : QVariant(),
             atendente > 0 ? atendente : 1, consumidorFinal,
             QStringLiteral("FATURAMENTO DA ORDEM DE SERVICO N. ") + QString::number(aOS)});

        // 8. The items.
        Currency dadoPecas, dadoMateriais, subtotal, desconto;
        // The first billed item's CFOP, kept for the header, which was inserted with 0 in that
        // column.
        QString cfopItem1;
        int item = 0;
        for (int k = 0; k < int(itens.size()); ++k) {
            const TItemPeca& i = itens[std::size_t(k)];
            // Skipped before the counter moves, so ITEM runs 1, 2, 3 without gaps even when
            // free-text items stand in between.
            if (!i.faturavel()) continue;
            const Currency descKind = i.material ? descNFeMateriais : descNFePecas;
            const Currency faturavelKind = i.material ? faturavelMateriais : faturavelPecas;
            // A running sum per kind of the discount already given out; the last item of the kind
            // subtracts it from the whole.
            Currency& dado = i.material ? dadoMateriais : dadoPecas;
            Currency parte;
            if (descKind > Currency()) {
                // The last item takes what is left, so the parts add up to the discount to the
                // cent: 10.00 over three items of 30.00 gives 3.33, 3.33 and 10.00 - 6.66 = 3.34.
                if (k == (i.material ? ultimoMaterial : ultimaPeca))
                    parte = descKind - dado;
                else
                    parte = (i.total * descKind / faturavelKind).roundCents();
                parte = parte.roundCents();
                dado += parte;
            }
            QString cfop = i.cfop;
            // Reached only when the item has no CFOP of its own. The product's interstate code is
            // tried for a client in another state, then its usual one, and 5102 is the last
            // resort, so the column is not left blank.
            if (cfop.isEmpty()) cfop = interestadual ? i.pCfopExterno : i.pCfop;
            if (cfop.isEmpty()) cfop = i.pCfop;
            if (cfop.isEmpty()) cfop = QStringLiteral("5102");
            QString cst = i.pCst, csosn = i.pCsosn;
            // The snapshot's one code replaces only the field of the company's regime; the other
            // field keeps the product's value.
            if (!i.cstCsosn.isEmpty()) (simples ? csosn : cst) = i.cstCsosn;
            const QString tipo = i.pTipo.isEmpty() ? QStringLiteral("P") : i.pTipo.left(1).toUpper();
            // The item's own text wins over the product's description, so what was typed on the
            // order is what the NF-e shows.
            const QString descricao = (i.discriminacao.isEmpty() ? i.pDescricao : i.discriminacao).left(120);
            ++item;
            if (item == 1) cfopItem1 = cfop;
            // TOTAL stays gross, with the discount in its own column. The substitute's ICMS is
            // held per unit on the product and stored for the whole quantity: 3 units at 1.20 give
            // 3.60. The product's CSTS serves both PIS and COFINS.
            dados.Executa(
                QStringLiteral(
                    "INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, COD_BARRA, NCM, CEST, CFOP, CST, CSOSN, "
                    "CST_PIS, CST_COFINS, CST_IPI, TIPO, UNIDADE, QTD, PRECO, TOTAL, DESCONTO, ALIQ_ICMS, "
                    "ALIQ_PIS_ICMS, ALIQ_COFINS_ICMS, ALIQ_IPI, PST_RET, VICMS_SUBSTITUTO, SITUACAO, FLAG, DESCRICAO, "
                    "FK_GRADE, EVENDA, GERA_ES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, '1', 'S', ?, ?, 'S', 'N')"),
                {ChaveNova(dados, QStringLiteral("NFE_DETALHE")), codigo, item, i.produto,
                 textoOuNulo(i.codBarra.left(14)), textoOuNulo((i.ncm.isEmpty() ? i.pNcm : i.ncm).left(10)),
                 textoOuNulo((i.cest.isEmpty() ? i.pCest : i.cest).left(9)), cfop, textoOuNulo(cst),
                 textoOuNulo(csosn), textoOuNulo(i.pCsts), textoOuNulo(i.pCsts), textoOuNulo(i.pCstIpi), tipo,
                 textoOuNulo(i.pUnidade.left(3)), i.qtd.toVariant(), i.preco.toVariant(), i.total.toVariant(),
                 parte.toVariant(), i.aliqIcm.toVariant(), i.aliqPis.toVariant(), i.aliqCof.toVariant(),
                 i.aliqIpi.toVariant(), i.pstRet.toVariant(), (i.qtd * i.vIcmsSubst).roundCents().toVariant(),
                 descricao, i.grade > 0 ? QVariant(i.grade) : QVariant(QMetaType(QMetaType::Int))});
            // The header's sums are built from the very values written to the items, so the two
            // agree; the order's own totals are not used, as they may include goods left off.
            subtotal += i.total;
            desconto += parte;
        }

        // 9. The NF-e's CFOP is item 1's and must be registered.
        bool numerico = false;
        // A CFOP that is not a number fails like an unregistered one. The throw happens before the
        // commit, so the header and the items already inserted are discarded with it.
        const int cfopNFe = cfopItem1.toInt(&numerico);
        if (!numerico || !dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CFOP WHERE CODIGO = ?"), {cfopNFe}).isValid())
            throw EFaturamentoPecas(QStringLiteral("CFOP ") + cfopItem1 +
                                    QStringLiteral(" nao cadastrado na tabela de CFOP (menu Cadastros > CFOP). "
                                                   "Cadastre-o e fature novamente."));
        // 10. The sums.
        dados.Executa(QStringLiteral("UPDATE NFE_MASTER SET CFOP = ?, SUBTOTAL = ?, DESCONTO = ?, TOTAL = ? WHERE CODIGO = ?"),
                      {cfopNFe, subtotal.toVariant(), desconto.toVariant(), (subtotal - desconto).toVariant(), codigo});
        // 11. The order's link and its history.
        dados.Executa(QStringLiteral("UPDATE OS_MASTER SET FK_NFE = ? WHERE CODIGO = ?"), {codigo, aOS});
        // Written before the commit, together with the link it reports.
        TOSController::GravarEvento(dados, aOS, QStringLiteral("FATURAMENTO"),
                                    QStringLiteral("NF-e n. %1 serie %2 gerada (aguardando transmissao)").arg(numero).arg(serie));
        t.Confirma();
        // The success fields are set only after the commit, since a failing commit must end in the
        // catch without reporting an NF-e.
        r.Sucesso = true;
        r.CodigoNFe = codigo;
        r.NumeroNFe = numero;
        r.SerieNFe = serie;
        r.ItensFaturados = item;
        r.Mensagem = QStringLiteral("NF-e n. %1 serie %2 gerada com %3 item(ns).").arg(numero).arg(serie).arg(item);
        return r;
    } catch (const std::exception& e) {
        // 12. Nothing of the NF-e stays; a number already taken is not given back (the next NF-e
        // of the series must not reuse it): the gap is told, since it must be voided at the
        // tax authority.
        r.Mensagem = QStringLiteral("Falha ao gerar a NF-e da OS: ") + mensagemDe(e);
        // With 0 the failure came before a number was obtained, and there is no gap to report.
        if (numero > 0) {
            r.Mensagem += kCRLF + QStringLiteral("O numero %1 da serie %2 foi consumido e nao sera reutilizado: "
                                                 "inutilize-o na SEFAZ.")
                                      .arg(numero)
                                      .arg(serie);
            TLog::Aviso(kModulo,
                        QStringLiteral("ALERTA: numero de NF-e %1 serie %2 consumido sem nota (OS %3)")
                            .arg(numero)
                            .arg(serie)
                            .arg(aOS),
                        mensagemDe(e));
        }
        return r;
    }
}
