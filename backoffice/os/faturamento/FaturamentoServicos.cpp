// The NFS-e of an order's services: one per LC 116 code among the services not yet on a live
// NFS-e, each written as its own NFSE_MASTER/NFSE_DETALHE rows and issued at once through the
// NFS-e module.
#include "backoffice/nfse/DmNFSe.h"
#include "backoffice/os/OSController.h"
#include "backoffice/os/faturamento/FaturamentoInterno.h"
#include "backoffice/os/faturamento/OSFaturamento.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/FiscConversao.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

using namespace osfaturamento;

namespace {

// A service item with its effective data: the item's own when set, else its product's.
struct TItemServico
{
    // The item of the order, not of the invoice: it goes to NFSE_DETALHE.FK_OS_DETALHE, and that
    // link is what marks the service as billed.
    int codigo = 0;
    int produto = 0;
    QString discriminacao;
    Currency qtd, preco, total;
    QString lc116, cnae, codTribMun, cClassTrib, nbs;
    Currency aliqIss;
    bool retido = false;
};

// The services that share one LC 116 code and so become one NFS-e. The three codes after the items
// start empty and are filled by the tax reform step; with the reform off, only nbs may receive a
// value.
struct TGrupo
{
    QString lc116;
    std::vector<TItemServico> itens;
    QString cClassTrib, nbs, cIndOp;
};

// The company's settings for services, read fresh from its row by empresaDe. If the row is not
// found the defaults stand: reform on and no regime.
struct TEmpresaServicos
{
    QString crt;
    bool reforma = true;
    QString cIndOp;
};

QString limitar(const QString& s, int n)
{
    return s.left(n);
}

TEmpresaServicos empresaDe(TDados& dados)
{
    TEmpresaServicos e;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT CRT, ATIVAR_REFORMA, NFSE_CIND_OP FROM EMPRESA WHERE CODIGO = ?"), {dados.idEmpresa});
    if (q.next()) {
        e.crt = txt(q.value(0));
        // A null setting counts as the reform being on; only a stored false turns it off.
        e.reforma = q.value(1).isNull() ? true : q.value(1).toBool();
        e.cIndOp = letrasEDigitos(txt(q.value(2)));
    }
    return e;
}

// The order's services not held by a pending or authorised NFS-e, in CODIGO order.
std::vector<TItemServico> servicosPendentes(TDados& dados, int aOS)
{
    std::vector<TItemServico> r;
    // The NOT EXISTS repeats the condition of kServicoFaturado in EstadoFaturamento.cpp. They must
    // change together, or an order could show services as pending that this query does not return.
    QSqlQuery q = dados.Executa(
        QStringLiteral(
            "SELECT D.CODIGO, D.FK_PRODUTO, D.DISCRIMINACAO, D.QTD, D.PRECO, D.TOTAL, D.COD_SERVICO_LC116, "
            "P.COD_SERVICO_LC116, D.CNAE, P.CNAE_SERVICO, D.ALIQ_ISS, P.ALIQ_ISS, D.ISS_RETIDO, D.COD_TRIB_MUN, "
            "P.COD_TRIB_MUN, D.CCLASSTRIB, D.COD_NBS, P.NCM_NBS FROM OS_DETALHE D "
            "LEFT JOIN PRODUTO P ON P.CODIGO = D.FK_PRODUTO WHERE D.FK_OS_MASTER = ? AND UPPER(TRIM(D.TIPO)) = 'S' "
            "AND D.QTD > 0 AND NOT EXISTS (SELECT 1 FROM NFSE_DETALHE N JOIN NFSE_MASTER F ON F.CODIGO = N.FK_NFSE "
            "WHERE N.FK_OS_DETALHE = D.CODIGO AND TRIM(F.SITUACAO) IN ('1', '2')) ORDER BY D.CODIGO"),
        {aOS});
    // Reads the query's current row, so it is valid only inside the loop below. A blank or null
    // item value falls back to the product's.
    auto ouDoProduto = [&](int item, int produto) {
        const QString s = txt(q.value(item));
        return s.isEmpty() ? txt(q.value(produto)) : s;
    };
    while (q.next()) {
        TItemServico i;
        i.codigo = q.value(0).toInt();
        i.produto = inteiro(q.value(1));
        i.discriminacao = txt(q.value(2));
        i.qtd = Currency::fromVariant(q.value(3));
        i.preco = Currency::fromVariant(q.value(4));
        i.total = q.value(5).isNull() ? (i.qtd * i.preco).roundCents() : Currency::fromVariant(q.value(5));
        i.lc116 = ouDoProduto(6, 7);
        i.cnae = ouDoProduto(8, 9);
        i.aliqIss = numeroDe(q.value(10));
        // A rate of 0 on the item counts as not set and takes the product's.
        if (i.aliqIss <= Currency()) i.aliqIss = numeroDe(q.value(11));
        i.retido = txt(q.value(12)).toUpper() == QLatin1String("S");
        i.codTribMun = ouDoProduto(13, 14);
        i.cClassTrib = txt(q.value(15));
        // Punctuation goes, so that "1.1502.10.00" and "115021000" compare as equal within a
        // group.
        i.nbs = letrasEDigitos(ouDoProduto(16, 17));
        r.push_back(i);
    }
    return r;
}

// The product's IBS/CBS classification for a service invoice, as the shop's database resolves it.
QString cClassTribResolvido(TDados& dados, int produto)
{
    // A service without a product has nothing to resolve and stays unclassified, which the caller
    // accepts as blank.
    if (produto <= 0) return {};
    // The current date is part of the question, so the same product may resolve differently on
    // another day.
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT R_CCLASSTRIB FROM RESOLVE_CCLASSTRIB(0, ?, ?, 'NFSe', 0)"),
                                {produto, TAmbiente::Atual().Agora().date()});
    return q.next() ? txt(q.value(0)) : QString();
}

// The columns of an NFSE_MASTER row that the billing reports on. codigo stays 0 when the row was
// not found.
struct TLinhaNFSe
{
    int codigo = 0;
    int rps = 0;
    QString lc116, situacao, numero, motivo;
};

// Reads the row back after each call to the NFS-e module, because the module records its outcome
// there.
TLinhaNFSe linhaNFSe(TDados& dados, int codigo)
{
    TLinhaNFSe l;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT NUMERO_RPS, COD_SERVICO_LC116, SITUACAO, NUMERO_NFSE, MOTIVO FROM "
                                               "NFSE_MASTER WHERE CODIGO = ?"),
                                {codigo});
    if (q.next()) {
        l.codigo = codigo;
        l.rps = inteiro(q.value(0));
        l.lc116 = txt(q.value(1));
        l.situacao = txt(q.value(2));
        l.numero = txt(q.value(3));
        l.motivo = txt(q.value(4));
    }
    return l;
}

const QString kTesteOk = QStringLiteral(
    "TESTE OK (homologacao): XML validado pela prefeitura - nota NAO emitida; simulacao devolveu o numero %1. Mude o "
    "Ambiente para Producao para emitir de verdade.");

} // namespace

// Settles earlier invoices without an answer, gathers the services still pending, checks all their
// groups and only then writes and issues one NFS-e per group. Each group is committed by itself,
// so an invoice already issued stays when a later one fails. linhas collects the outcomes in order
// and is put before any later refusal, so the user still sees what was done before it.
TResultadoNFSeOS TOSFaturamento::FaturarServicosOS(TDados& dados, int aOS, TDmNFSe* aNFSe)
{
    TResultadoNFSeOS r;
    bool faturaNFe = true, faturaNFSe = true;
    FlagsFaturamentoTipo(dados, aOS, faturaNFe, faturaNFSe);
    if (!faturaNFSe) {
        r.Mensagem = QStringLiteral("O Tipo desta OS nao fatura NFS-e (veja o cadastro de Tipos de OS).");
        return r;
    }
    // The order's type is joined for its CIND_OP, with null or 0 taken as type 1, the same rule as
    // in FlagsFaturamentoTipo.
    QSqlQuery m = dados.Executa(QStringLiteral("SELECT M.SITUACAO, M.FK_CLIENTE, M.FK_EMPRESA, M.SUBTOTAL_SERVICOS, "
                                               "M.TOTAL_SERVICOS, T.CIND_OP FROM OS_MASTER M LEFT JOIN OS_TIPO T ON "
                                               "T.CODIGO = COALESCE(NULLIF(M.FK_OS_TIPO, 0), 1) WHERE M.CODIGO = ?"),
                                {aOS});
    if (!m.next()) {
        r.Mensagem = QStringLiteral("OS nao encontrada.");
        return r;
    }
    const QString situacao = txt(m.value(0)).toUpper();
    const int cliente = inteiro(m.value(1));
    const int empresa = inteiro(m.value(2));
    const Currency subtotal = Currency::fromVariant(m.value(3));
    const Currency total = Currency::fromVariant(m.value(4));
    const QString cIndOpTipo = letrasEDigitos(txt(m.value(5)));
    m.finish();
    if (situacao != QLatin1String("F")) {
        r.Mensagem = QStringLiteral("Somente OS CONCLUIDA pode ser faturada.");
        return r;
    }
    if (empresa != dados.idEmpresa) {
        r.Mensagem = QStringLiteral("A OS pertence a outra empresa.");
        return r;
    }
    const int clientePadrao = inteiro(dados.Valor(
        QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {dados.idEmpresa}));
    // COALESCE turns a null document into an empty text, so an invalid value here means only that
    // the client does not exist. A client without a document goes on to the length check and gets
    // the message that fits it.
    const QVariant documentoCliente =
        cliente > 0 ? dados.Valor(QStringLiteral("SELECT COALESCE(CNPJ, '') FROM PESSOA WHERE CODIGO = ?"), {cliente})
                    : QVariant();
    if (!documentoCliente.isValid() || cliente == clientePadrao) {
        r.Mensagem = QStringLiteral("A NFS-e exige cliente identificado. Vincule um cliente a OS antes de faturar.");
        return r;
    }
    const QString documento = letrasEDigitos(txt(documentoCliente));
    if (documento.size() != 11 && documento.size() != 14) {
        r.Mensagem = QStringLiteral("Cliente sem CPF/CNPJ valido no cadastro.");
        return r;
    }
    // The caller's module when one is given, else the one DmNFSe() supplies.
    TDmNFSe& nfse = aNFSe ? *aNFSe : DmNFSe();
    QString erro;
    // Comes before the environment, the series and the RPS numbers are asked for below, as they
    // are read from the configured module.
    if (!nfse.ConfigurarEmpresa(erro)) {
        r.Mensagem = erro;
        return r;
    }
    const bool homologacao = nfse.AmbienteHomologacao();

    // An earlier issue of this order whose answer never came: the authority is asked for its DPS
    // first. A note found is stored (and counted); one the authority does not have frees its
    // services, issued again below; no answer now either keeps them held, so no second note.
    QString linhas;
    {
        // The codes are gathered and the query closed first, because the loop updates the same
        // table and commits while it runs.
        std::vector<int> semResposta;
        QSqlQuery p = dados.Executa(
            QStringLiteral("SELECT CODIGO FROM NFSE_MASTER WHERE FK_OS = ? AND FKEMPRESA = ? AND TRIM(SITUACAO) = '1' "
                           "ORDER BY CODIGO"),
            {aOS, empresa});
        while (p.next()) semResposta.push_back(p.value(0).toInt());
        p.finish();
        for (int codigo : semResposta) {
            QString msg;
            const bool achou = nfse.HidratarNotaOficial(codigo, msg);
            // What happens next follows the row's situation after the query, not the returned flag
            // alone; the flag matters only for telling a test note that was found.
            TLinhaNFSe l = linhaNFSe(dados, codigo);
            if (achou && homologacao && l.situacao == QLatin1String("2")) {
                // A test note found: kept as test, its services free for the production issue.
                dados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = '4', MOTIVO = ? WHERE CODIGO = ?"),
                              {kTesteOk.arg(l.numero).left(800), codigo});
                dados.Commit();
                l.situacao = QStringLiteral("4");
                // A test note counts as issued in the result, although its situation 4 no longer
                // holds the services.
                ++r.Emitidas;
                linhas += QStringLiteral("LC116 ") + l.lc116 +
                          QStringLiteral(": TESTE OK - XML validado pela prefeitura (nota NAO emitida; simulacao com "
                                         "numero ") +
                          l.numero + QStringLiteral(")." ) + kCRLF;
            } else if (l.situacao == QLatin1String("2")) {
                ++r.Emitidas;
                TOSController::GravarEvento(dados, aOS, QStringLiteral("FATURAMENTO"),
                                            QStringLiteral("NFS-e ") + l.numero +
                                                QStringLiteral(" autorizada (LC116 %1, RPS %2) - recuperada no ambiente "
                                                               "nacional")
                                                    .arg(l.lc116)
                                                    .arg(l.rps));
                // These writes are made outside a TransacaoDados, so they are committed at once,
                // before the next invoice is asked for.
                dados.Commit();
                linhas += QStringLiteral("LC116 ") + l.lc116 + QStringLiteral(": NFS-e ") + l.numero +
                          QStringLiteral(" autorizada (recuperada no ambiente nacional).") + kCRLF;
            } else if (l.situacao == QLatin1String("1")) {
                // Counted as an error, so the whole call cannot end as a success while an answer
                // is still missing.
                ++r.ComErro;
                linhas += QStringLiteral("LC116 ") + l.lc116 + QStringLiteral(": SEM RESPOSTA - RPS ") +
                          QString::number(l.rps) +
                          QStringLiteral(" enviado sem retorno; a nota sera consultada antes de nova emissao (") + msg +
                          QStringLiteral(")") + kCRLF;
            }
            // "3" or "4": the authority has no live note; the services are pending again.
        }
    }

    // Read only now, so that services freed by the step above are included and those of a
    // recovered note are left out.
    std::vector<TItemServico> itens = servicosPendentes(dados, aOS);
    if (itens.empty()) {
        if (!linhas.isEmpty()) {
            // Nothing is left to issue, yet the recovered notes are still an outcome: it is a
            // success only if at least one was settled and none is without an answer.
            r.Sucesso = r.ComErro == 0 && r.Emitidas > 0;
            r.Mensagem = linhas;
        } else {
            r.Mensagem = QStringLiteral("Nenhum servico pendente de NFS-e nesta OS.");
        }
        return r;
    }
    {
        // One service without a code stops the whole order before anything is written, and all
        // such services are listed together so that they can be corrected in one go.
        QString semCodigo;
        for (const TItemServico& i : itens)
            if (i.lc116.isEmpty()) semCodigo += QStringLiteral("- ") + i.discriminacao + kCRLF;
        if (!semCodigo.isEmpty()) {
            r.Mensagem = linhas + QStringLiteral("Servicos SEM codigo LC116 (informe no cadastro do servico/produto e "
                                                 "fature novamente):") +
                         kCRLF + semCodigo;
            return r;
        }
    }

    // 1. The services discount carried onto the invoices.
    const bool comFator = subtotal > Currency();
    // 3. The groups, in order of first appearance.
    std::vector<TGrupo> grupos;
    for (const TItemServico& i : itens) {
        // Codes are compared as the text stored, without removing punctuation, so services must
        // carry the code written the same way to share an invoice.
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const TGrupo& x) { return x.lc116 == i.lc116; });
        if (g == grupos.end()) {
            grupos.push_back({i.lc116, {}, {}, {}, {}});
            // push_back may move the vector's storage and make g invalid, so the iterator is taken
            // again.
            g = grupos.end() - 1;
        }
        g->itens.push_back(i);
    }

    // 4. The tax reform: one classification and one NBS per group. The national DPS carries the
    // NBS in any case, so its absence refuses the billing there even with the reform off.
    const TEmpresaServicos emp = empresaDe(dados);
    const bool exigeNbs = emp.reforma || nfse.ProvedorEhNacional();
    {
        QString pendencias, semNbs;
        for (TGrupo& g : grupos) {
            for (const TItemServico& i : g.itens) {
                if (emp.reforma) {
                    // The item's own classification wins; the database is asked only when it is
                    // blank.
                    const QString c = i.cClassTrib.isEmpty() ? cClassTribResolvido(dados, i.produto) : i.cClassTrib;
                    // A service without a classification is no conflict: it goes along with the
                    // one its group has, and the first found sets the group's.
                    if (!c.isEmpty()) {
                        if (g.cClassTrib.isEmpty())
                            g.cClassTrib = c;
                        else if (c != g.cClassTrib)
                            pendencias += QStringLiteral("- LC116 ") + g.lc116 +
                                          QStringLiteral(": cClassTrib divergentes (") + g.cClassTrib +
                                          QStringLiteral(" x ") + c +
                                          QStringLiteral(") - ajuste o cadastro dos servicos ou fature em separado") + kCRLF;
                    }
                }
                if (exigeNbs) {
                    if (i.nbs.isEmpty()) {
                        semNbs += QStringLiteral("- ") + i.discriminacao + kCRLF;
                    } else if (g.nbs.isEmpty()) {
                        g.nbs = i.nbs;
                    } else if (emp.reforma && i.nbs != g.nbs) {
                        // Differing codes are refused only under the reform. With it off, the
                        // first NBS found stands for the whole group.
                        pendencias += QStringLiteral("- LC116 ") + g.lc116 + QStringLiteral(": NBS divergentes (") +
                                      g.nbs + QStringLiteral(" x ") + i.nbs +
                                      QStringLiteral(") - ajuste o cadastro ou fature em separado") + kCRLF;
                    }
                }
            }
            // With the reform off, the group needs no classification and no CIND_OP, and both stay
            // empty.
            if (!emp.reforma) continue;
            // Under regime "1" a missing classification is left blank, and the invoice then goes
            // without the IBS/CBS columns; under another regime it gets this default.
            if (g.cClassTrib.isEmpty() && emp.crt != QLatin1String("1")) g.cClassTrib = QStringLiteral("000001");
            if (!g.cClassTrib.isEmpty()) {
                TCSTIBSCBS cst{};
                // The CST is the first three characters of the classification, "000" for "000001".
                // It is tried here, before any row exists, so that an unsupported one refuses the
                // billing instead of failing at the issue.
                if (!FiscDFe::Conversao::TryStrToCSTIBSCBS(g.cClassTrib.left(3), cst))
                    pendencias += QStringLiteral("- CST ") + g.cClassTrib.left(3) + QStringLiteral(" (cClassTrib ") +
                                  g.cClassTrib + QStringLiteral(") sem suporte no componente fiscal") + kCRLF;
            }
            // From the most specific source to the most general: the order's type, the table by
            // NBS, the company and at last a fixed code. The first that is not blank wins.
            g.cIndOp = cIndOpTipo;
            if (g.cIndOp.isEmpty() && !g.nbs.isEmpty())
                g.cIndOp = letrasEDigitos(
                    txt(dados.Valor(QStringLiteral("SELECT INDOP FROM NFSE_NBS_INDOP WHERE NBS = ?"), {g.nbs})));
            if (g.cIndOp.isEmpty()) g.cIndOp = emp.cIndOp;
            if (g.cIndOp.isEmpty()) g.cIndOp = QStringLiteral("050101");
        }
        // Checked after all groups were gone through, so each list is complete. Missing NBS codes
        // are reported first, and the other conflicts show once these are filled in.
        if (!semNbs.isEmpty()) {
            r.Mensagem = linhas +
                         (emp.reforma ? QStringLiteral("Reforma IBS/CBS ativa: servico SEM codigo NBS. Preencha o campo "
                                                       "NCM/NBS na aba fiscal do cadastro do servico:")
                                      : QStringLiteral("NFS-e nacional: servico SEM codigo NBS. Preencha o campo NCM/NBS "
                                                       "na aba fiscal do cadastro do servico:")) +
                         kCRLF + semNbs;
            return r;
        }
        if (!pendencias.isEmpty()) {
            r.Mensagem = linhas + QStringLiteral("Reforma IBS/CBS - pendencias:") + kCRLF + pendencias;
            return r;
        }
    }

    // 5. Each group: its rows, then the issue.
    const QString serie = nfse.SerieRPS();
    // From here on each group stands alone: its rows are committed, then it is sent, and only then
    // does the next one begin.
    for (const TGrupo& g : grupos) {
        int rps = 0, codigo = 0;
        Currency valor;
        try {
            rps = nfse.ProximoNumeroRPS();
            codigo = ChaveNova(dados, QStringLiteral("NFSE_MASTER"));
            TransacaoDados t(dados.Conexao());
            Currency aliquota;
            bool retido = false;
            QString cnae, codTribMun, descricao;
            // The details are written before their master, because this loop also builds the sum,
            // the rate and the text that the master row needs. That is why codigo is taken
            // beforehand.
            for (const TItemServico& i : g.itens) {
                // With services of 200.00 brought down to 180.00, an item of 50.00 goes onto the
                // invoice as 50.00 * 180.00 / 200.00 = 45.00. The unit price is reduced by the
                // same ratio.
                const Currency totalItem = comFator ? (i.total * total / subtotal).roundCents() : i.total;
                const Currency preco = comFator ? (i.preco * total / subtotal).roundCents() : i.preco;
                valor += totalItem;
                // The invoice has one rate and one withholding flag for all its services: the
                // highest rate applies to the whole sum, and one service with ISS withheld marks
                // the entire invoice.
                if (i.aliqIss > aliquota) aliquota = i.aliqIss;
                retido = retido || i.retido;
                // The first service that has a CNAE, and the first that has a municipal code, give
                // theirs to the invoice; they need not be the same service.
                if (cnae.isEmpty()) cnae = i.cnae;
                if (codTribMun.isEmpty()) codTribMun = i.codTribMun;
                // Builds one entry per service for the invoice's text, such as "Troca de oleo - 2
                // x 45,00 = 90,00; ", with the values after the discount.
                descricao += i.discriminacao + QStringLiteral(" - ") + quantidade(i.qtd) + QStringLiteral(" x ") +
                             MoedaBr(preco) + QStringLiteral(" = ") + MoedaBr(totalItem) + QStringLiteral("; ");
                dados.Executa(QStringLiteral("INSERT INTO NFSE_DETALHE (CODIGO, FK_NFSE, FK_OS_DETALHE, DESCRICAO, QTD, "
                                             "PRECO, TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {ChaveNova(dados, QStringLiteral("NFSE_DETALHE")), codigo, i.codigo,
                               limitar(i.discriminacao, 250), i.qtd.toVariant(), preco.toVariant(), totalItem.toVariant()});
            }
            // Calculated on the sum and not per item: 450.00 at 5 gives 450.00 * 5 / 100 = 22.50.
            const Currency iss = (valor * aliquota / Currency::fromInt(100)).roundCents();
            // CST, classification and CIND_OP are stored together or not at all. The NBS does not
            // depend on this, since a national invoice needs it with the reform off too.
            const bool comClasse = emp.reforma && !g.cClassTrib.isEmpty();
            const QDateTime agora = TAmbiente::Atual().Agora();
            // The row is born in situation 1, which holds its services from the commit on. If the
            // program stops before an answer comes, the next billing finds it and asks the
            // authority instead of issuing a second note.
            dados.Executa(
                QStringLiteral("INSERT INTO NFSE_MASTER (CODIGO, FK_OS, FK_CLIENTE, FKEMPRESA, FK_USUARIO, NUMERO_RPS, "
                               "SERIE_RPS, DATA_EMISSAO, COMPETENCIA, HORA_EMISSAO, COD_SERVICO_LC116, CNAE, COD_TRIB_MUN, "
                               "DISCRIMINACAO, VALOR_SERVICOS, ALIQ_ISS, VALOR_ISS, ISS_RETIDO, CST_IBSCBS, CCLASSTRIB, "
                               "CIND_OP, COD_NBS, SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, '1')"),
                {codigo, aOS, cliente, empresa, dados.idUsuario > 0 ? QVariant(dados.idUsuario) : QVariant(), rps, serie,
                 agora.date(), agora.date(), agora.time(), g.lc116, textoOuNulo(cnae), textoOuNulo(codTribMun),
                 descricao.trimmed(), valor.toVariant(), aliquota.toVariant(), iss.toVariant(),
                 retido ? QStringLiteral("S") : QStringLiteral("N"), comClasse ? textoOuNulo(g.cClassTrib.left(3)) : nulo(),
                 comClasse ? textoOuNulo(g.cClassTrib) : nulo(), comClasse ? textoOuNulo(g.cIndOp) : nulo(),
                 textoOuNulo(g.nbs)});
            // Committed before the sending, because an invoice that went out must have its row
            // even if all that follows fails.
            t.Confirma();
        } catch (const std::exception& e) {
            // A failed write ends the whole billing, unlike a failed issue. Groups already issued
            // stay, and this one and those after it are still pending for the next attempt.
            ++r.ComErro;
            r.Mensagem = linhas + QStringLiteral("Falha ao gravar a NFS-e (grupo LC116 ") + g.lc116 +
                         QStringLiteral("): ") + mensagemDe(e);
            TLog::Erro(kModulo, QStringLiteral("gravar a NFS-e da OS %1").arg(aOS), r.Mensagem);
            return r;
        }

        // 6. The issue and its outcome (the module writes it to the row and the order's history).
        std::optional<fisc::nfse::TTributosAproximados> aproximados;
        Currency fed, est, mun;
        // With the reform off the NBS is withheld from the lookup, so the rates come from the LC
        // 116 code alone. When none are found the optional stays empty and the issue goes on
        // without them.
        if (TributoAproximadoServico(dados, emp.reforma ? g.nbs : QString(), g.lc116, fed, est, mun))
            aproximados = fisc::nfse::TTributosAproximados{fed, est, mun};
        const QString prefixo = QStringLiteral("LC116 ") + g.lc116 + QStringLiteral(": ");
        try {
            const TDmNFSe::TResultadoEmissao e = nfse.EmitirRegistro(codigo, aproximados);
            // Read after the issue, since the note's number is written to the row by the module.
            const TLinhaNFSe l = linhaNFSe(dados, codigo);
            // Tested before the plain success, so that a note from the test environment is not
            // announced as authorised.
            if (e.Sucesso && homologacao) {
                ++r.Emitidas;
                linhas += prefixo + QStringLiteral("TESTE OK - XML validado pela prefeitura (nota NAO emitida; simulacao "
                                                   "com numero ") +
                          l.numero + QStringLiteral(").") + kCRLF;
            } else if (e.Sucesso) {
                ++r.Emitidas;
                // The note is already authorised, so a failure to fetch its official data does not
                // change the outcome and its message is dropped.
                QString ignorado;
                (void)nfse.HidratarNotaOficial(codigo, ignorado);
                linhas += prefixo + QStringLiteral("NFS-e ") + l.numero + QStringLiteral(" autorizada.") + kCRLF;
            } else if (e.Situacao == QLatin1String("1")) {
                // Sent without an answer: the row keeps its DPS; the next billing asks for it first.
                ++r.ComErro;
                linhas += prefixo + QStringLiteral("SEM RESPOSTA - RPS ") + QString::number(rps) +
                          QStringLiteral(" enviado sem retorno; a nota sera consultada antes de nova emissao (") +
                          e.Mensagem + QStringLiteral(")") + kCRLF;
            } else {
                // The row was inserted in situation 1 and would go on holding its services;
                // situation 4 frees them for the next attempt. When the module does return a
                // situation, the row is left as it is.
                if (e.Situacao.isEmpty()) {
                    // Nothing went out (the module refused before sending): the row is an error.
                    dados.Executa(QStringLiteral("UPDATE NFSE_MASTER SET SITUACAO = '4', MOTIVO = ? WHERE CODIGO = ?"),
                                  {limitar(e.Mensagem, 800), codigo});
                    TOSController::GravarEvento(dados, aOS, QStringLiteral("FATURAMENTO"),
                                                QStringLiteral("NFS-e do grupo LC116 ") + g.lc116 +
                                                    QStringLiteral(" com ERRO: ") + limitar(e.Mensagem, 180));
                    dados.Commit();
                }
                ++r.ComErro;
                // A provider may refuse without a text; the user still gets a reason on the
                // group's line.
                const QString motivo =
                    e.Mensagem.trimmed().isEmpty() ? QStringLiteral("Retorno sem sucesso do provedor.") : e.Mensagem.trimmed();
                linhas += prefixo + QStringLiteral("ERRO - ") + motivo + kCRLF;
            }
        } catch (const std::exception& ex) {
            // Whether the DPS went out is not known: the row stays pending with it, and the next
            // billing asks the authority before issuing again.
            ++r.ComErro;
            // The loop goes on to the next group after this, as the groups do not depend on each
            // other.
            TLog::Erro(kModulo, QStringLiteral("emitir a NFS-e da OS %1 (LC116 %2, RPS %3)").arg(aOS).arg(g.lc116).arg(rps),
                       mensagemDe(ex));
            linhas += prefixo + QStringLiteral("ERRO - ") + mensagemDe(ex) + kCRLF;
        }
    }
    // One error is enough to deny success: with two notes issued and one refused, Sucesso is false
    // while Emitidas is 2, so callers must read the counts or the message to know what was issued.
    r.Sucesso = r.ComErro == 0 && r.Emitidas > 0;
    r.Mensagem = linhas;
    return r;
}
