// The "Pagamento" tab of the NF-e: its instalments (NFE_FATURA), the receivables written from them
// (CRECEBER) and their boletos.
#include "backoffice/nfe/BoletosNFe.h"
#include "backoffice/nfe/EdicaoNFe.h"

#include "common/base/Ambiente.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Boleto.h"
#include "payments/boleto/dados/FiscBoletoBanco.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("NFe");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

const QString kAlteradas = QString::fromUtf8("Existem parcelas com situação alterada!");
const QString kCorrija = QString::fromUtf8("Por favor, corrija os seguintes erros:\r\n\r\n");
constexpr int kMaximoParcelas = 120; // the document's duplicates

// The data module's boleto routines on a component of its own.
class TBoletosNFeDados : public TBoletosNFe
{
public:
    explicit TBoletosNFeDados(TDados& d) : m_dados(d), m_dm(CriarFiscBoleto(d)) {}
    void Preparar() override { m_dados.CarregarParametrosBoleto(m_dm); }
    void Limpar() override { m_dados.ZerarListaBoleto(m_dm); }
    bool Incluir(int cliente, const QDate& emissao, Currency valor, const QString& documento, const QDate& vencimento,
                 QString& codigoBarras) override
    {
        return m_dados.IncluiBoleto(m_dm, cliente, vencimento, documento, valor, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                    emissao, codigoBarras);
    }
    // The bank's online registration is the finance subsystem's; none until it is there.
    bool RegistroOnlineAtivo() override { return false; }
    bool Registrar() override { return m_dados.RegistraBoleto(m_dm); }
    void Gerar(QString& caminho, QString& erro) override { m_dados.GerarBoleto(m_dm, caminho, erro, false); }
    void Gravar(const QString& origem, const QString& caminho, int codCReceber, int codFatura,
                const QString& codigoBarras) override
    {
        m_dados.GravarNoGerenciadorBoleto(m_dm, origem, caminho, codCReceber, codFatura, codigoBarras);
    }
    void Imprimir() override { m_dm.FiscBoleto().Imprimir(); }

private:
    TDados& m_dados;
    TdmForte m_dm;
};

} // namespace

std::unique_ptr<TBoletosNFe> TFabricaBoletosNFe::Criar(TDados& dados)
{
    return std::make_unique<TBoletosNFeDados>(dados);
}

QVector<TParcelaNFe> TEdicaoNFe::Parcelas()
{
    QVector<TParcelaNFe> r;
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

bool TEdicaoNFe::GerarParcelas(const QString& quantidade, bool gerarContasReceber)
{
    if (Codigo() <= 0 || !Aberta()) return false;
    if (ParcelasAlteradas()) {
        TDialogo::Avisar(u("Atenção"), kAlteradas);
        return false;
    }
    if (m_master->Inteiro("INDPAG") == 0) return false;
    bool ok = false;
    const int n = quantidade.trimmed().toInt(&ok);
    QStringList erros;
    if (!ok || n < 1 || n > kMaximoParcelas)
        erros << u("• Quantidade de parcelas deve ser um número de 1 a %1").arg(kMaximoParcelas);
    if (gerarContasReceber) {
        if (m_master->Inteiro("ID_CLIENTE") <= 0) erros << u("• Cliente não informado");
        if (m_master->Texto("NUMERO").isEmpty()) erros << u("• Número do documento não informado");
    }
    if (!erros.isEmpty()) {
        TDialogo::Avisar(u("Atenção"), kCorrija + erros.join(QStringLiteral("\r\n")));
        return false;
    }
    const QDate hoje = TAmbiente::Atual().Agora().date();
    try {
        emTransacao([&] {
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
            const Currency total = m_master->Moeda("TOTAL");
            if (total <= Currency())
                throw EEdicaoNFe(kCorrija + u("• Valor deve ser maior que zero"));
            m_dados.Executa(QStringLiteral("DELETE FROM NFE_FATURA WHERE FKNFE = ?"), {Codigo()});
            const QVector<Currency> partes = DividirParcelas(total, n);
            for (int i = 0; i < n; ++i)
                m_dados.Executa(QStringLiteral("INSERT INTO NFE_FATURA (CODIGO, NUMERO, DATA_VENCIMENTO, VALOR, FKNFE, "
                                               "FKEMPRESA) VALUES (?, ?, ?, CAST(? AS NUMERIC(15,2)), ?, ?)"),
                                {ChaveNova(m_dados, QStringLiteral("NFE_FATURA")),
                                 QString::number(i + 1).rightJustified(3, QLatin1Char('0')), hoje.addDays(30 * (i + 1)),
                                 partes[i].toString(2), Codigo(), m_master->Inteiro("FKEMPRESA")});
            TPontosDeFalha::Passar("nfe.parcelas.gerar");
            if (gerarContasReceber) gravarContasReceber();
        });
    } catch (const EEdicaoNFe& e) {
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

QStringList TEdicaoNFe::ValidarContaReceber()
{
    QStringList erros;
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

void TEdicaoNFe::gravarContasReceber()
{
    const QStringList erros = ValidarContaReceber();
    if (!erros.isEmpty()) throw EEdicaoNFe(kCorrija + erros.join(QStringLiteral("\r\n")));
    m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()});
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const QString numero = m_master->Texto("NUMERO");
    const QVector<TParcelaNFe> parcelas = Parcelas();
    for (int i = 0; i < parcelas.size(); ++i) {
        const TParcelaNFe& p = parcelas[i];
        const QString valor = p.valor.toString(2);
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
        m_dados.Executa(QStringLiteral("DELETE FROM NFE_FATURA WHERE CODIGO = ? AND FKNFE = ?"), {codigo, Codigo()});
        if (!temContas) return;
        if (Parcelas().isEmpty())
            m_dados.Executa(QStringLiteral("DELETE FROM CRECEBER WHERE FK_NFE = ?"), {Codigo()});
        else
            gravarContasReceber();
    });
}

// --- Boletos ---------------------------------------------------------------------------------------

bool TEdicaoNFe::boletoDaParcela(TBoletosNFe& b, const TParcelaNFe& p)
{
    b.Limpar();
    QString codigoBarras;
    const QString documento = QString::number(p.codigo).rightJustified(9, QLatin1Char('0'));
    if (!b.Incluir(m_master->Inteiro("ID_CLIENTE"), m_master->Data("DATA_EMISSAO"), p.valor, documento, p.vencimento,
                   codigoBarras))
        return false;
    if (b.RegistroOnlineAtivo() && !b.Registrar()) {
        TDialogo::Erro(QStringLiteral("Boleto"), QStringLiteral("Falha ao registrar Boleto da \r\nFatura: ") +
                                                     QString::number(p.codigo));
        return false;
    }
    QString caminho, erro;
    b.Gerar(caminho, erro);
    if (!erro.isEmpty()) {
        TDialogo::Erro(QStringLiteral("Boleto"), erro);
        return false;
    }
    // Only an instalment still without its boleto takes this one.
    QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE NFE_FATURA SET PATH_PDF_BOLETO = ? WHERE CODIGO = ? AND "
                                                 "COALESCE(TRIM(PATH_PDF_BOLETO), '') = ''"),
                                  {caminho, p.codigo});
    const bool gravou = q.numRowsAffected() > 0;
    m_dados.Commit();
    if (!gravou) return false;
    b.Gravar(QStringLiteral("NFeFatura"), caminho, 0, p.codigo, codigoBarras);
    return true;
}

int TEdicaoNFe::GerarBoletos()
{
    QVector<TParcelaNFe> pendentes;
    for (const TParcelaNFe& p : Parcelas())
        if (!p.TemBoleto()) pendentes.push_back(p);
    if (pendentes.isEmpty()) return 0;
    std::unique_ptr<TBoletosNFe> b = TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados);
    b->Preparar();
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
        if (p.TemBoleto()) return false;
        std::unique_ptr<TBoletosNFe> b = TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados);
        b->Preparar();
        return boletoDaParcela(*b, p);
    }
    return false;
}

bool TEdicaoNFe::ImprimirBoleto(int codigo)
{
    for (const TParcelaNFe& p : Parcelas()) {
        if (p.codigo != codigo) continue;
        if (!p.TemBoleto()) return false;
        std::unique_ptr<TBoletosNFe> b = TServico<TFabricaBoletosNFe>::Atual().Criar(m_dados);
        b->Preparar();
        b->Limpar();
        QString codigoBarras;
        if (!b->Incluir(m_master->Inteiro("ID_CLIENTE"), m_master->Data("DATA_EMISSAO"), p.valor,
                        QString::number(p.codigo).rightJustified(9, QLatin1Char('0')), p.vencimento, codigoBarras))
            return false;
        b->Imprimir();
        return true;
    }
    return false;
}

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
