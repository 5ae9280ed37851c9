#include "backoffice/transporte/dados/DmCTe.h"

#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <thread>

TdmCTe* dmCTe = nullptr;

TdmCTe::TdmCTe(QObject* dono, TDados& dados) : QObject(dono), FDados(dados)
{
    setObjectName(QStringLiteral("dmCTe"));
    // The settings the module starts from; ConfiguraCTe overwrites what the company sets.
    TConfiguracoes& c = FiscCTe.Configuracoes();
    c.Geral().SetSSLLib(libOpenSSL);
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Geral().SetSalvar(false);
    c.Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    c.Arquivos().SetSalvar(false);
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAguardarConsultaRet(0);
    c.WebServices().SetQuebradeLinha(QStringLiteral("|"));
    c.Certificados().SetVerificarValidade(false);
    c.RespTec().SetIdCSRT(0);
    FiscCTe.OnStatusChange = [this] { FiscCTeStatusChange(); };
    if (!dmCTe) dmCTe = this;
}

TdmCTe::~TdmCTe()
{
    if (dmCTe == this) dmCTe = nullptr;
}

void TdmCTe::ConfiguraCTe()
{
    const int empresa = FDados.Empresa(QStringLiteral("CODIGO")).toInt();
    const TParametrosNFe p = TParametrosNFe::Ler(FDados.Conexao(), empresa, TDados::Getcomputer());
    auto txt = [&](const char* col) { return p.TextoConfig(QString::fromLatin1(col)); };
    TConfiguracoes& c = FiscCTe.Configuracoes();

    // 1-2. Libraries and the TLS version (positions naming components this installation lacks
    // become OpenSSL / libxml2, logged once).
    AplicarBibliotecasDFe(c, p);
    // 3. Certificate; the password read back from its protected form and held enciphered.
    c.Certificados().SetNumeroSerie(txt("NUMEROSERIECERTFICADO"));
    c.Certificados().SetSenha(p.SenhaCertificado.Claro().toUtf8());
    c.Certificados().SetArquivoPFX(txt("CAMINHO_CERTIFICADO"));
    // 4. Files.
    TArquivosConf& a = c.Arquivos();
    TArquivosCTe& ac = FiscCTe.ArquivosCTe();
    a.SetAdicionarLiteral(true);
    ac.EmissaoPathCTe = true;
    a.SetSepararPorMes(true);
    a.SetSepararPorCNPJ(true);
    ac.SalvarEvento = true;
    ac.PathEvento = txt("PATH_EVENTO_CTE").trimmed();
    a.SetPathSalvar(txt("PATH_SALVAR_CTE").trimmed());
    ac.PathCTe = txt("PATH_ENVIADAS_CTE").trimmed();
    a.SetPathSchemas(txt("PATH_SCHEMA_CTE"));
    ac.PathInu = txt("PATH_INU_CTE");
    // 5 and 7. The folder of the present moment becomes the folder of the saved messages. (The
    // layout is 4.00 whatever VERSAO_CTE holds.)
    a.SetPathSalvar(a.GetPath(a.PathSalvar(), QStringLiteral("CTe")));
    // 8, 10, 13. The DACTE printer.
    FiscCTeDACTeRL1.PathPDF = txt("PATH_PDF_CTE");
    FiscCTeDACTeRL1.ExpandeLogoMarca = false;
    FiscCTeDACTeRL1.Logo = txt("LOGOMARCA");
    FiscCTeDACTeRL1.TipoDACTE = QStringLiteral("retrato");
    FiscCTeDACTeRL1.Sistema = p.TextoParametro(QStringLiteral("EMPRESA")) + QStringLiteral(" | ") +
                              p.TextoParametro(QStringLiteral("FONE1")) + QLatin1Char(' ') +
                              p.TextoParametro(QStringLiteral("FONE2"));
    FiscCTeDACTeRL1.Site = p.TextoParametro(QStringLiteral("SITE"));
    // 9. Web services (an unknown state code leaves the previous one).
    TWebServicesConf& w = c.WebServices();
    w.SetAguardarConsultaRet(15);
    w.SetAjustaAguardaConsultaRet(true);
    w.SetIntervaloTentativas(5);
    w.SetTentativas(15);
    w.SetUF(txt("UF"));
    w.SetVisualizar(txt("VISUALIZAR") == QLatin1String("S"));
    w.SetSalvar(false);
    // Date-times carry the offset of the issuer's state, whatever zone this computer keeps.
    w.TimeZoneConf().SetModoDeteccao(tzPCN);
    // 11.
    a.SetSalvar(true);
    // 12. Only 1 is homologation.
    bool ok = false;
    const int ambiente = p.ValorConfig(QStringLiteral("AMBIENTE")).toString().trimmed().toInt(&ok);
    w.SetAmbiente(ok && ambiente == 1 ? TFiscTipoAmbiente::taHomologacao : TFiscTipoAmbiente::taProducao);
    // 14. The technical responsible; without "S" or without a row the settings stay as they were.
    if (p.ResponsavelTecnico) {
        const int id = p.IdCSRT.trimmed().toInt(&ok);
        c.RespTec().SetIdCSRT(ok ? id : 0);
        c.RespTec().SetCSRT(p.CSRT.Claro());
    }
}

std::optional<QString> TdmCTe::TextoStatus(TStatusFiscCTe s)
{
    switch (s) {
    case TStatusFiscCTe::stCTeIdle:
        return QString();
    case TStatusFiscCTe::stCTeStatusServico:
        return QStringLiteral("Verificando Status do servico...");
    case TStatusFiscCTe::stCTeRecepcao:
        return QStringLiteral("Enviando dados do CTe...");
    case TStatusFiscCTe::stCTeRetRecepcao:
        return QStringLiteral("Recebendo dados do CTe...");
    case TStatusFiscCTe::stCTeConsulta:
        return QStringLiteral("Consultando CTe...");
    case TStatusFiscCTe::stCTeCancelamento:
        return QStringLiteral("Enviando cancelamento de CTe...");
    case TStatusFiscCTe::stCTeInutilizacao:
        return QStringLiteral("Enviando pedido de Inutilização...");
    case TStatusFiscCTe::stCTeRecibo:
        return QStringLiteral("Consultando Recibo de Lote...");
    case TStatusFiscCTe::stCTeCadastro:
        return QStringLiteral("Consultando Cadastro...");
    case TStatusFiscCTe::stCTeEmail:
        return QStringLiteral("Enviando Email...");
    default:
        return std::nullopt;
    }
}

void TdmCTe::aplicarStatus(TStatusFiscCTe s)
{
    const std::optional<QString> texto = TextoStatus(s);
    if (!texto) return;
    FTexto = *texto;
    if (!FStatus) return;
    if (texto->isEmpty())
        FStatus->Esconder();
    else
        FStatus->Mostrar(*texto);
}

void TdmCTe::FiscCTeStatusChange()
{
    const TStatusFiscCTe s = FiscCTe.Status();
    // The engine works on a worker: the popup is the screen thread's.
    NaLinhaDe(this, [this, s] { aplicarStatus(s); });
}

void NaLinhaDe(QObject* AAlvo, const std::function<void()>& AAcao)
{
    if (QThread::currentThread() == AAlvo->thread()) {
        AAcao();
        return;
    }
    QPointer<QObject> alvo(AAlvo);
    QMetaObject::invokeMethod(
        AAlvo, [alvo, AAcao] {
            if (alvo) AAcao();
        },
        Qt::QueuedConnection);
}

void TdmCTe::Executar(const std::function<void(TFiscCTe&)>& AOperacao)
{
    if (FExecutando) throw EFiscException(QStringLiteral("Operação do CT-e em andamento."));
    FExecutando = true;
    struct Fim
    {
        bool& f;
        ~Fim() { f = false; }
    } fim{FExecutando};

    ConfiguraCTe();
    struct Ocioso
    {
        TdmCTe& m;
        ~Ocioso() { m.aplicarStatus(TStatusFiscCTe::stCTeIdle); }
    } ocioso{*this};
    ExecutarEmTrabalhador([&] { AOperacao(FiscCTe); });
}

void ExecutarEmTrabalhador(const std::function<void()>& AOperacao)
{
    std::exception_ptr erro;
    QEventLoop espera;
    std::thread t([&] {
        try {
            AOperacao();
        } catch (...) {
            erro = std::current_exception();
        }
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The screen thread stays free: it paints and takes the popup's texts, but no user input
    // reaches a screen, so nothing is clicked twice or re-entered.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    t.join();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (erro) std::rethrow_exception(erro);
}

QObject* CriarDmCTe(QObject* dono, IStatusCTe* status)
{
    if (!::Dados) throw EFiscException(QStringLiteral("TdmCTe: o módulo de dados não foi criado."));
    auto* m = new TdmCTe(dono, *::Dados);
    m->SetStatus(status);
    return m;
}
