// The "Pagamento" tab of the NF-e: its instalments (NFE_FATURA), the receivables written from them
// (CRECEBER) and their boletos.
#include "backoffice/nfe/BoletosNFe.h"
#include "backoffice/nfe/EdicaoNFe.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "backoffice/finance/boleto/DtmCBR.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("NFe");

// Turns the UTF-8 bytes of a literal into a QString, so the accented Portuguese messages reach the
// dialogs intact.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads a column as trimmed text. NULL and an all-blank value both come back as an empty string,
// so callers need only one emptiness test.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Shown or thrown whenever a receivable has left its initial state, because rewriting the
// receivables would discard that change.
const QString kAlteradas = QString::fromUtf8("Existem parcelas com situação alterada!");
// Heading placed before a list of error lines. Exceptions raised inside a transaction already
// carry it, so their handler shows the message as it is.
const QString kCorrija = QString::fromUtf8("Por favor, corrija os seguintes erros:\r\n\r\n");
constexpr int kMaximoParcelas = 120; // the document's duplicates

// The boleto data module of the run.
class TBoletosNFeDtmCBR : public TBoletosNFe
{
public:
    explicit TBoletosNFeDtmCBR(TDados& d) : m_dados(d) {}
    QString Emitir(int receber, int fatura) override
    {
        // The run is silent: nothing is printed and no e-mail is offered, since the caller only
        // wants the path of the PDF. The instalment's key travels along with the receivable's.
        TdtmCBR::TOpcoesEmissao o;
        o.imprimir = false;
        o.oferecerEmail = false;
        o.nfeFatura = fatura;
        return TdtmCBR::Atual(m_dados).EmitirBoletos({receber}, o).pdf;
    }
    bool Imprimir(int receber) override { return TdtmCBR::Atual(m_dados).ImprimirBoletos({receber}); }

private:
    // Held by reference, so the data object must outlive this one.
    TDados& m_dados;
};

} // namespace

std::unique_ptr<TBoletosNFe> TFabricaBoletosNFe::Criar(TDados& dados)
{
    return std::make_unique<TBoletosNFeDtmCBR>(dados);
}

// Reads the instalments from the database on each call, so a call made inside a transaction sees
// the rows just written there. The order matters beyond display: an instalment's position in this
// list becomes the suffix of its receivable's DOC, and CODIGO settles ties between equal NUMERO
// values.
QVector<TParcelaNFe> TEdicaoNFe::Parcelas()
{
    QVector<TParcelaNFe> r;
    // An NF-e without a key yet has no instalments to look up.
    if (Codigo() <= 0) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NUMERO, DATA_VENCIMENTO, VALOR, PATH_PDF_BOLETO FROM "
                                                 "NFE_FATURA WHERE FKNFE = ? ORDER BY NUMERO, CODIGO"),
                                  {Codigo()});
    while (q.next()) {
        TParcelaNFe p;
        p.codigo = q.value(0).toInt();
        p.numero = texto(q.value(1));
        p.vencimento = q.value(2).toDate();
        p.valor = Currency::fromVariant(q.value(3));
        p.pdfBoleto = texto(q.value(4));
        r.push_back(p);
    }
    return r;
}

Currency TEdicaoNFe::TotalParcelas()
{
    Currency t;
    for (const TParcelaNFe& p : Parcelas()) t += p.valor;
    return t;
}

// True when at least one receivable of the NF-e has a SITUACAO other than 'A', the value
// gravarContasReceber writes. NULL or blank is turned into '' and so counts as altered; an NF-e
// without receivables gives false. The methods that rewrite receivables ask this first.
bool TEdicaoNFe::ParcelasAlteradas()
{
    return m_dados
        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_NFE = ? AND "
                              "COALESCE(TRIM(SITUACAO), '') <> 'A'"),
               {Codigo()})
        .isValid();
}

QVector<Currency> TEdicaoNFe::DividirParcelas(Currency total, int quantidade)
{
    QVector<Currency> r;
    if (quantidade < 1) return r;
    const Currency parte = DivideABNT(total, Currency::fromInt(quantidade));
    Currency soma;
    for (int i = 1; i < quantidade; ++i) {
        r.push_back(parte);
        soma += parte;
    }
    r.push_back(total - soma);
    return r;
}

// Replaces the instalments of an open NF-e with `quantidade` new ones and, on request, its
// receivables too. The pending item and master are saved and the totals recomputed first, so the
// split uses the current TOTAL. Returns false when refused; failures other than EEdicaoNFe are
// passed on to the caller.
bool TEdicaoNFe::GerarParcelas(const QString& quantidade, bool gerarContasReceber)
{
    if (Codigo() <= 0 || !Aberta()) return false;
    if (ParcelasAlteradas()) {
        TDialogo::Avisar(u("Atenção"), kAlteradas);
        return false;
    }
    // With INDPAG at 0 nothing is generated and no message is shown.
    if (m_master->Inteiro("INDPAG") == 0) return false;
    bool ok = false;
    // Text that is not a whole number, such as "3x", leaves ok false and is reported like 0 or
    // 121, outside the accepted range.
    const int n = quantidade.trimmed().toInt(&ok);
    QStringList erros;
    if (!ok || n < 1 || n > kMaximoParcelas)
        erros << u("• Quantidade de parcelas deve ser um número de 1 a %1").arg(kMaximoParcelas);
    // These two are checked before the transaction opens so that they appear in the same dialog as
    // a wrong quantity; gravarContasReceber checks them again.
    if (gerarContasReceber) {
        if (m_master->Inteiro("ID_CLIENTE") <= 0) erros << u("• Cliente não informado");
        if (m_master->Texto("NUMERO").isEmpty()) erros << u("• Número do documento não informado");
    }
    if (!erros.isEmpty()) {
        TDialogo::Avisar(u("Atenção"), kCorrija + erros.join(QStringLiteral("\r\n")));
        return false;
    }
    // Read once, so that all due dates count from the same day.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    try {
        emTransacao([&] {
            // An item still being edited must be stored before the recalculation, or its values
            // would be missing from the total that is split.
            if (m_item->EmEdicao()) {
                try {
                    GravarItem();
                } catch (const ENCMNaoEncontrado&) {
                    // The item is saved; the NCM notice belongs to the item's own save.
                }
            }
            GravarMaster();
            RecalculaItens();
            AtualizaTotais();
            // Read only after AtualizaTotais; an earlier reading could miss the item just saved.
            const Currency total = m_master->Moeda("TOTAL");
            if (total <= Currency())
                throw EEdicaoNFe(kCorrija + u("• Valor deve ser maior que zero"));
            // The old instalments go first, so a second run replaces them instead of adding to
            // them.
            m_dados.Executa(QStringLiteral("DELETE FROM NFE_FATURA WHERE FKNFE = ?"), {Codigo()});
            const QVector<Currency> partes = DividirParcelas(total, n);
            // NUMERO is padded to three digits ("001", "002", ... "120"), so sorting it as text
            // also gives the numeric order up to the maximum. Due dates advance in fixed steps of
            // 30 days, not by calendar month: generated on 10 January, the first falls on 9
            // February. The amount goes as two-decimal text and is cast by the server, avoiding a
            // floating-point conversion.
            for (int i = 0; i < n; ++i)
                m_dados.Executa(QStringLiteral("INSERT INTO NFE_FATURA (CODIGO, NUMERO, DATA_VENCIMENTO, VALOR, FKNFE, "
                                               "FKEMPRESA) VALUES (?, ?, ?, CAST(? AS NUMERIC(15,2)), ?, ?)"),
                                {ChaveNova(m_dados, QStringLiteral("NFE_FATURA")),
                                 QString::number(i + 1).rightJustified(3, QLatin1Char('0')), hoje.addDays(30 * (i + 1)),
                                 partes[i].toString(2), Codigo(), m_master->Inteiro("FKEMPRESA")});
            TPontosDeFalha::Passar("nfe.parcelas.gerar");
            // Runs in the same transaction as the instalments, so a refusal here fails the whole
            // generation.
            if (gerarContasReceber) gravarContasReceber();
        });
    } catch (const EEdicaoNFe& e) {
        // The master and items in memory may hold values computed by the failed run, so both are
        // read again before the message is shown.
        recarregarMaster();
        RecarregarItens();
        TDialogo::Avisar(u("Atenção"), e.Message());
        return false;
    } catch (...) {
        recarregarMaster();
        RecarregarItens();
        throw;
    }
    RecarregarItens();
    TLog::Info(kModulo, QStringLiteral("parcelas geradas"),
               QStringLiteral("NF-e %1: %2 parcela(s)%3")
                   .arg(m_master->Texto("NUMERO"))
                   .arg(n)
                   .arg(gerarContasReceber ? QStringLiteral(" com contas a receber") : QString()));
    return true;
}

// Collects what prevents the receivables from being written; an empty list means they can be. It
// judges the stored instalments, not values still on screen. A due date of today is accepted, an
// earlier one is not.
QStringList TEdicaoNFe::ValidarContaReceber()
{
    QStringList erros;
    // Adds each message once: three instalments with a past due date produce a single line.
    const auto falha = [&erros](const char* t) {
        const QString l = QString::fromUtf8(t);
        if (!erros.contains(l)) erros << l;
    };
    const QVector<TParcelaNFe> parcelas = Parcelas();
    if (parcelas.isEmpty()) falha("• Nenhuma parcela gerada");
    if (m_master->Inteiro("ID_CLIENTE") <= 0) falha("• Cliente não informado");
    if (m_master->Texto("NUMERO").isEmpty()) falha("• Número do documento não informado");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    for (const TParcelaNFe& p : parcelas) {
        if (!p.vencimento.isValid())
            falha("• Data de vencimento não informada");
        else if (p.vencimento < hoje)
            falha("• Data de vencimento não pode ser retroativa");
        if (p.valor <= Currency()) falha("• Valor deve ser maior que zero");
    }
    return erros;
}

// Rewrites all receivables of the NF-e from its instalments. It opens no transaction itself, so it
// must be called inside emTransacao: otherwise a failure between the DELETE and the last INSERT
// could leave a partial set. Invalid data throws before anything is deleted. The rows get new
// CODIGO values each time, so callers check ParcelasAlteradas first.
void TEdicaoNFe::gravarContasReceber()
{
    const QStringList erros = ValidarContaReceber();
    if (!erros.isEmpty()) throw EEdicaoNFe(kCorrija + erros.join(QStringLiteral("\r\n")));
    m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()});
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const QString numero = m_master->Texto("NUMERO");
    const QVector<TParcelaNFe> parcelas = Parcelas();
    // DOC uses the position in the list, not the instalment's NUMERO. For NF-e 1234 with
    // instalments 001 and 003 left, the documents are 1234/01 and 1234/02. Padding never cuts, so
    // position 100 gives 1234/100. receberDaParcela rebuilds this same text, so both must change
    // together.
    for (int i = 0; i < parcelas.size(); ++i) {
        const TParcelaNFe& p = parcelas[i];
        const QString valor = p.valor.toString(2);
        // A missing seller is stored as NULL rather than 0, as is a missing user.
        const int vendedor = m_master->Inteiro("FK_VENDEDOR");
        m_dados.Executa(
            QStringLiteral("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, VL_RESTANTE, DTVENCIMENTO, "
                           "HISTORICO, VRECEBIDO, DESCONTO, JUROS, CARTAO, FPG_VENDA, REMESSA, REMESSA_REENVIAR, "
                           "SITUACAO, FKEMPRESA, ID_VENDEDOR, FK_USUARIO, FK_NFE, FK_VENDA) VALUES (?, ?, ?, ?, "
                           "CAST(? AS NUMERIC(15,2)), CAST(? AS NUMERIC(18,2)), ?, ?, 0, 0, 0, 'F', 5, 'N', 'S', "
                           "'A', ?, ?, ?, ?, NULL)"),
            {ChaveNova(m_dados, QStringLiteral("CRECEBER")), hoje, m_master->Inteiro("ID_CLIENTE"),
             (numero + QLatin1Char('/') + QString::number(i + 1).rightJustified(2, QLatin1Char('0'))).left(15), valor,
             valor, p.vencimento, (u("REF. VENDA Nº ") + numero).left(50), m_master->Inteiro("FKEMPRESA"),
             vendedor > 0 ? QVariant(vendedor) : QVariant(), m_dados.idUsuario > 0 ? QVariant(m_dados.idUsuario) : QVariant(),
             Codigo()});
    }
    TPontosDeFalha::Passar("nfe.contas_receber.gerar");
}

// Writes the receivables for instalments that already exist. Validation runs here to show the
// errors in a dialog, and again inside gravarContasReceber, where they would be thrown.
bool TEdicaoNFe::GerarContasReceber()
{
    if (Codigo() <= 0 || !Aberta()) return false;
    if (ParcelasAlteradas()) {
        TDialogo::Avisar(u("Atenção"), kAlteradas);
        return false;
    }
    const QStringList erros = ValidarContaReceber();
    if (!erros.isEmpty()) {
        TDialogo::Avisar(u("Atenção"), kCorrija + erros.join(QStringLiteral("\r\n")));
        return false;
    }
    emTransacao([&] { gravarContasReceber(); });
    TLog::Info(kModulo, QStringLiteral("contas a receber geradas"), QStringLiteral("NF-e ") + m_master->Texto("NUMERO"));
    return true;
}

// Changes one instalment and keeps existing receivables in step. Unlike the generating methods, it
// reports altered receivables by exception. An invalid date is stored as NULL, which is accepted
// only while there are no receivables, since their validation demands a date.
void TEdicaoNFe::AlterarParcela(int codigo, const QDate& vencimento, Currency valor)
{
    if (!Aberta()) return;
    const bool temContas =
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()}).isValid();
    if (temContas && ParcelasAlteradas()) throw EEdicaoNFe(kAlteradas);
    emTransacao([&] {
        m_dados.Executa(QStringLiteral("UPDATE NFE_FATURA SET DATA_VENCIMENTO = ?, VALOR = CAST(? AS NUMERIC(15,2)) "
                                       "WHERE CODIGO = ? AND FKNFE = ?"),
                        {vencimento.isValid() ? QVariant(vencimento) : QVariant(), valor.toString(2), codigo, Codigo()});
        // The receivables already written follow the instalments as they now stand.
        if (temContas) gravarContasReceber();
    });
}

void TEdicaoNFe::ExcluirParcela(int codigo)
{
    if (!Aberta()) return;
    const bool temContas =
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()}).isValid();
    if (temContas && ParcelasAlteradas()) throw EEdicaoNFe(kAlteradas);
    emTransacao([&] {
        // The FKNFE condition keeps a key belonging to another NF-e from being deleted.
        m_dados.Executa(QStringLiteral("DELETE FROM NFE_FATURA WHERE CODIGO = ? AND FKNFE = ?"), {codigo, Codigo()});
        if (!temContas) return;
        // Removing the last instalment clears the receivables directly, because
        // gravarContasReceber throws when there are no instalments.
        if (Parcelas().isEmpty())
            m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()});
        else
            gravarContasReceber();
    });
}

// --- Boletos ---------------------------------------------------------------------------------------

int TEdicaoNFe::receberDaParcela(const TParcelaNFe& p)
{
    // The receivables are written in the instalments' order, each "<number>/<position>".
    const QVector<TParcelaNFe> parcelas = Parcelas();
    for (int i = 0; i < parcelas.size(); ++i) {
        if (parcelas[i].codigo != p.codigo) continue;
        const QString doc = (m_master->Texto("NUMERO") + QLatin1Char('/') +
                             QString::number(i + 1).rightJustified(2, QLatin1Char('0')))
                                .left(15);
        // Finds the receivable by NF-e and DOC; without a match the result is 0, which callers
        // treat as no receivable.
        return m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CRECEBER WHERE FK_NFE = ? AND DOC = ? "
                                            "ORDER BY CODIGO"),
                             {Codigo(), doc})
            .toInt();
    }
    return 0;
}

bool TEdicaoNFe::boletoDaParcela(TBoletosNFe& b, const TParcelaNFe& p)
{
    // A boleto is a receivable's: the remittance and the return find it by its number.
    const int receber = receberDaParcela(p);
    if (receber <= 0) {
        TDialogo::Avisar(QStringLiteral("Boleto"), u("Gere as contas a receber da NF-e antes do boleto da parcela ") +
                                                       p.numero + QLatin1Char('.'));
        return false;
    }
    const QString caminho = b.Emitir(receber, p.codigo);
    // An empty path means no PDF was produced, so the instalment stays pending.
    if (caminho.isEmpty()) return false;
    // Only an instalment still without its boleto takes this one.
    QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE NFE_FATURA SET PATH_PDF_BOLETO = ? WHERE CODIGO = ? AND "
                                                 "COALESCE(TRIM(PATH_PDF_BOLETO), '') = ''"),
                                  {caminho, p.codigo});
    // Zero affected rows means the instalment already had a path or no longer exists, and the
    // result is then false.
    const bool gravou = q.numRowsAffected() > 0;
    m_dados.Commit();
    return gravou;
}

// Issues boletos for the instalments that have none and returns how many were stored. Each one is
// committed on its own by boletoDaParcela, so those finished remain if a later one fails.
int TEdicaoNFe::GerarBoletos()
{
    QVector<TParcelaNFe> pendentes;
    for (const TParcelaNFe& p : Parcelas())
        if (!p.TemBoleto()) pendentes.push_back(p);
    if (pendentes.isEmpty()) return 0;
    std::unique_ptr<TBoletosNFe> b = TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados);
    int feitos = 0;
    for (const TParcelaNFe& p : pendentes)
        if (boletoDaParcela(*b, p)) ++feitos;
    TLog::Info(kModulo, QStringLiteral("boletos das parcelas"),
               QStringLiteral("NF-e %1: %2 de %3").arg(m_master->Texto("NUMERO")).arg(feitos).arg(pendentes.size()));
    return feitos;
}

bool TEdicaoNFe::GerarBoleto(int codigo)
{
    for (const TParcelaNFe& p : Parcelas()) {
        if (p.codigo != codigo) continue;
        // An instalment that already has its boleto is not issued again.
        if (p.TemBoleto()) return false;
        std::unique_ptr<TBoletosNFe> b = TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados);
        return boletoDaParcela(*b, p);
    }
    return false;
}

// Prints only a boleto already issued, and needs the receivable it belongs to. Returns false for
// an unknown key, a missing boleto or a missing receivable.
bool TEdicaoNFe::ImprimirBoleto(int codigo)
{
    for (const TParcelaNFe& p : Parcelas()) {
        if (p.codigo != codigo) continue;
        if (!p.TemBoleto()) return false;
        const int receber = receberDaParcela(p);
        if (receber <= 0) return false;
        return TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados)->Imprimir(receber);
    }
    return false;
}

// Pairs each listed name with the CNPJ found for it, leaving out names without one. "CIELO (VISA)"
// is only the label shown: the lookup receives "VISA".
QVector<QPair<QString, QString>> TEdicaoNFe::Credenciadoras()
{
    QVector<QPair<QString, QString>> r;
    for (const char* nome : {"BIN", "CABAL", "CIELO (VISA)", "ELAVON", "REDE", "SIPAG", "SODEXO", "STONE", "TECBAN",
                             "TICKET"}) {
        const QString n = QString::fromLatin1(nome);
        const QString cnpj = uCredenciadorasNFCe::DeduzirCNPJPorBandeiraNFCe(n.startsWith(QLatin1String("CIELO"))
                                                                                 ? QStringLiteral("VISA")
                                                                                 : n);
        if (!cnpj.isEmpty()) r.push_back({n, cnpj});
    }
    return r;
}
