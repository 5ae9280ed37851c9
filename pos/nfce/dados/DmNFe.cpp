/*
 * Holds the fiscal engine together with its receipt printers, report layouts and mail sender, and
 * configures them for the current company and terminal. The constructor sets fixed starting
 * values; later each printer method rereads the stored parameters, points the engine at one
 * renderer and overrides part of those values. A printer method therefore has to run before
 * printing. Status changes of the engine open and close a waiting window, and the card helpers
 * pass their work to uCredenciadorasNFCe.
 */
#include "pos/nfce/dados/DmNFe.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/db/TransacaoDados.h"
#include "common/base/ServicoDialogo.h"
#include "fiscal/nfe/rules/CredenciadorasNFCe.h"
#include "payments/tef/TefResposta.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <initializer_list>

// Points to the module constructed last, and becomes null when that one is destroyed.
TdmNFe* dmNFe = nullptr;

namespace {

const QString kModulo = QStringLiteral("NFe");

// The default replaces null and text that is not a whole number, but a stored 0 is kept: " 42 "
// gives 42, and "4x" gives the default.
int inteiroOu(const QVariant& v, int padrao)
{
    if (v.isNull()) return padrao;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

double realOu(const QVariant& v, double padrao)
{
    if (v.isNull()) return padrao;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : padrao;
}

} // namespace

void TProcessamentoEventos::Processar(QEventLoop::ProcessEventsFlags flags)
{
    // Events are pumped only on the application's main thread; a call from a worker thread, or
    // without an application object, does nothing.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents(flags);
}

// Without a session of its own the module uses the global one. The `::` is needed because plain
// Dados is a method inside this class.
TdmNFe::TdmNFe(QObject* owner, TDados* dados) : QObject(owner), m_dados(dados ? dados : ::Dados)
{
    setObjectName(QStringLiteral("dmNFe"));
    // Design-time settings of the engine.
    TConfiguracoesNFe& c = FiscNFe.Configuracoes();
    c.Geral().SetFormatoAlerta(QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    c.WebServices().SetQuebradeLinha(QStringLiteral("|"));
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAguardarConsultaRet(0);
    c.RespTec().SetIdCSRT(0);
    // The callback captures `this`, so the destructor has to remove it before the object goes
    // away.
    FiscNFe.OnStatusChange = [this] { FiscNFeStatusChange(); };

    // The roll printer driver.
    FiscPosPrinter1.Modelo = ppTexto; // the design's custom protocol prints as plain text here
    // The model, code page and column count set here last until ImpressoraBobina replaces them
    // with the terminal's values.
    FiscPosPrinter1.PaginaDeCodigo = pc860;
    FiscPosPrinter1.ColunasFonteNormal = 42;
    FiscPosPrinter1.ConfigQRCode.Tipo = 2;
    FiscPosPrinter1.ConfigQRCode.LarguraModulo = 6;
    FiscPosPrinter1.ConfigQRCode.ErrorLevel = 0;
    FiscPosPrinter1.ConfigLogo.IgnorarLogo = true;
    FiscPosPrinter1.LinhasEntreCupons = 5;
    FiscPosPrinter1.ControlePorta = true;
    FiscPosPrinter1.VerificarStatus = true;

    // The DANFCe on the roll.
    FiscNFeDANFeESCPOS1.TipoDANFE = TFiscTipoImpressao::tiNFCe;
    FiscNFeDANFeESCPOS1.ImprimeNomeFantasia = true;
    FiscNFeDANFeESCPOS1.ImprimeDescAcrescItem = false;
    FiscNFeDANFeESCPOS1.SetImprimeEmUmaLinha(true);
    FiscNFeDANFeESCPOS1.EspacoFinal = 5;
    // The renderer keeps a pointer to the sibling member that drives the printer, so the two must
    // live together.
    FiscNFeDANFeESCPOS1.SetPosPrinter(&FiscPosPrinter1);

    // The report layouts.
    FiscNFeDANFCeFortesA41.TipoDANFE = TFiscTipoImpressao::tiNFCe;
    FiscNFeDANFCeFortesA41.MargemSuperior = FiscNFeDANFCeFortesA41.MargemInferior = 0.7;
    FiscNFeDANFCeFortesA41.MargemEsquerda = FiscNFeDANFCeFortesA41.MargemDireita = 0.7;
    FiscNFeDANFCeFortesA41.LarguraBobina = 210;
    FiscNFeDANFCeFortesA41.ImprimeQRCodeLateral = true;
    FiscNFeDANFCeFortesA41.ImprimeLogoLateral = true;
    FiscNFeDANFCeFortesA41.SetImprimeEmUmaLinha(true);
    FiscNFeDANFCeFortesA41.FormularioContinuo = true;
    FiscNFeDANFCeFortesA41.AlterarEscalaPadrao = true;
    FiscNFeDANFCeFortesA41.ImprimeTributos = trbNormal;
    FiscNFeDANFCeFortesA41.UsaSeparadorPathPDF = true;
    DANFCeFortesBobina.TipoDANFE = TFiscTipoImpressao::tiNFCe;
    DANFCeFortesBobina.MargemSuperior = DANFCeFortesBobina.MargemInferior = 5;
    DANFCeFortesBobina.MargemEsquerda = DANFCeFortesBobina.MargemDireita = 4;
    DANFCeFortesBobina.ImprimeNomeFantasia = true;
    DANFCeFortesBobina.ImprimeQRCodeLateral = true;
    DANFCeFortesBobina.ImprimeLogoLateral = true;
    DANFCeFortesBobina.SetImprimeEmDuasLinhas(true);
    DANFCeFortesBobina.QuebraLinhaEmDetalhamentos = false;
    DANFCeFortesBobina.FormularioContinuo = true;
    DANFCeFortesBobina.AlterarEscalaPadrao = true;
    DANFCeFortesBobina.UsaSeparadorPathPDF = true;
    DANFCeFortesBobina.FonteLinhaItem = TRLFonte::EmPixels(QStringLiteral("Lucida Console"), 9);
    FiscNFeDANFeRL1.MargemSuperior = FiscNFeDANFeRL1.MargemInferior = 5;
    FiscNFeDANFeRL1.MargemEsquerda = FiscNFeDANFeRL1.MargemDireita = 5;
    FiscNFeDANFeRL1.MostraStatus = false;
    // All the renderers get the same two decimals and the same masks, so a quantity, price or rate
    // reads alike whichever one prints it.
    for (TFiscDFeReport* r : std::initializer_list<TFiscDFeReport*>{&FiscNFeDANFeRL1, &FiscNFeDANFeESCPOS1,
                                                                    &FiscNFeDANFCeFortesA41, &DANFCeFortesBobina}) {
        r->CasasDecimais.SetqCom(2);
        r->CasasDecimais.SetvUnCom(2);
        r->CasasDecimais.SetAliquota(2);
        r->CasasDecimais.MaskqCom = r->CasasDecimais.MaskvUnCom = r->CasasDecimais.MaskAliquota =
            QStringLiteral(",0.00");
    }

    // The mail sender.
    FiscMail1.Servidor.Host = QStringLiteral("127.0.0.1");
    // A starting value; ConfigurarEmail later passes this same server record to
    // TEmailSMTP::Configurar.
    FiscMail1.Servidor.Port = QStringLiteral("25");
    FiscMail1.Servidor.Attempts = 3;
    FiscNFe.SetMAIL(&FiscMail1);

    // The global is set last, so code that finds it non-null on this thread sees a configured
    // module.
    dmNFe = this;
}

TdmNFe::~TdmNFe()
{
    // The waiting window is closed first, then the engine lets go of the callback, renderer and
    // mail sender. These point to this object or its members, which are destroyed right after this
    // body, and the engine must not reach them by then.
    m_espera.reset();
    FiscNFe.OnStatusChange = nullptr;
    FiscNFe.SetDANFE(nullptr);
    FiscNFe.SetMAIL(nullptr);
    // If a newer module has taken over the global, it is left in place.
    if (dmNFe == this) dmNFe = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Configuration

TParametrosNFe TdmNFe::LerParametros(bool comSegredos) const
{
    TDados& d = Dados();
    // The session's company id wins; when it is zero or negative, the code in the company record
    // is used instead.
    int empresa = d.idEmpresa;
    if (empresa <= 0) empresa = d.Empresa(QStringLiteral("CODIGO")).toInt();
    return TParametrosNFe::Ler(d.Conexao(), empresa, TDados::Getcomputer(), comSegredos);
}

void TdmNFe::ConfiguraNFe(const QString& Tipo, const QString& Evento)
{
    // The new parameters stay in a local until the engine has accepted them, so an exception in
    // between leaves m_parametros as it was. `p` is moved from afterwards and must not be read
    // again.
    TParametrosNFe p = LerParametros();
    AplicarParametrosNFe(FiscNFe, p, Tipo, Evento);
    m_parametros = std::move(p);
}

// ---------------------------------------------------------------------------------------------
// Printers

TPosPaginaCodigo TdmNFe::StrToPaginaCodigo(const QString& AValor, bool* ok)
{
    static const struct
    {
        const char* nome;
        TPosPaginaCodigo pagina;
    } paginas[] = {
        {"pcNone", pcNone}, {"pc437", pc437},   {"pc850", pc850},   {"pc852", pc852},
        {"pc860", pc860},   {"pcUTF8", pcUTF8}, {"pc1252", pc1252},
    };
    // Case does not matter here, so "PC850" finds pc850. An unknown name gives pc860 and sets `ok`
    // to false, which lets a caller tell this fallback from a stored "pc860".
    for (const auto& p : paginas)
        if (AValor.compare(QLatin1String(p.nome), Qt::CaseInsensitive) == 0) {
            if (ok) *ok = true;
            return p.pagina;
        }
    if (ok) *ok = false;
    return pc860;
}

TPosPrinterModelo TdmNFe::ModeloDaImpressora(const QString& modelo)
{
    static const struct
    {
        const char* nome;
        TPosPrinterModelo m;
    } modelos[] = {
        {"DARUMA", ppEscDaruma},     {"BEMATECH", ppEscBematech}, {"ELGIN", ppEscPosEpson},  {"DIEBOLD", ppEscDiebold},
        {"EPSON", ppEscPosEpson},    {"VOX", ppEscVox},           {"POSSTAR", ppEscPosStar}, {"JIANG", ppEscZJiang},
        {"GPRINTER", ppEscGPrinter}, {"EPSONP2", ppEscEpsonP2},
    };
    // Unlike the code page lookup, this comparison is exact: "ELGIN" selects the Epson driver, but
    // "Elgin" or a name with blanks falls through to plain text.
    for (const auto& m : modelos)
        if (modelo == QLatin1String(m.nome)) return m.m;
    return ppTexto;
}

void TdmNFe::rodape(TFiscDFeReport& r) const
{
    const TParametrosNFe& p = m_parametros;
    // The texts come from m_parametros, so the caller must have loaded it first.
    r.Sistema = p.TextoParametro(QStringLiteral("EMPRESA")) + QStringLiteral(" | ") +
                p.TextoParametro(QStringLiteral("FONE1")) + QStringLiteral(" ") +
                p.TextoParametro(QStringLiteral("FONE2"));
    r.Site = p.TextoParametro(QStringLiteral("SITE"));
}

void TdmNFe::logo(TFiscDFeReport& r) const
{
    const QString arquivo = m_parametros.Logomarca();
    // When no file is found, the renderer keeps the logo it had; nothing clears it.
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile()) r.Logo = arquivo;
}

void TdmNFe::ImpressoraBobina(const QString&)
{
    // The parameters are read again on each call, so a changed terminal setting takes effect at
    // the next one. Secrets are not requested, as printing needs none, and the method's text
    // argument is ignored.
    m_parametros = LerParametros(false);
    const TParametrosNFe& p = m_parametros;
    TFiscPosPrinter& pp = FiscPosPrinter1;
    TFiscNFeDANFeESCPOS& danfe = FiscNFeDANFeESCPOS1;

    // The port is closed before model, port and speed change; Ativar at the end opens it with the
    // new values.
    pp.Desativar();
    FiscNFe.SetDANFE(&danfe);
    danfe.SetPathPDF(p.TextoConfig(QStringLiteral("PATHPDF_NFE")).trimmed());

    pp.Modelo = ModeloDaImpressora(p.TextoTerminal(QStringLiteral("MODELO")));
    // The port goes as stored: device names on this system are case-sensitive.
    pp.Porta = p.TextoTerminal(QStringLiteral("PORTA")).trimmed();
    // A null speed keeps the driver's current one, whereas the fields below fall back to fixed
    // numbers.
    pp.Velocidade = inteiroOu(p.ValorTerminal(QStringLiteral("VELOCIDADE")), pp.Velocidade);
    bool paginaConhecida = false;
    const TPosPaginaCodigo pagina =
        StrToPaginaCodigo(p.TextoTerminal(QStringLiteral("PAGINA_CODIGO")).trimmed(), &paginaConhecida);
    pp.PaginaDeCodigo = paginaConhecida ? pagina : pc860;
    pp.EspacoEntreLinhas = inteiroOu(p.ValorTerminal(QStringLiteral("ESPACO_ENTRE_LINHAS")), 0);
    // A null here gives 0 and so replaces the 5 set in the constructor.
    pp.LinhasEntreCupons = inteiroOu(p.ValorTerminal(QStringLiteral("LINHAS_ENTRE_CUPOM")), 0);
    danfe.LarguraBobina = inteiroOu(p.ValorTerminal(QStringLiteral("LARGURA_BOBINA")), 0);
    danfe.MargemDireita = realOu(p.ValorTerminal(QStringLiteral("MARGEM_DIREITA")), 0);
    danfe.MargemEsquerda = realOu(p.ValorTerminal(QStringLiteral("MARGEM_ESQUERDA")), 0);
    danfe.MargemInferior = realOu(p.ValorTerminal(QStringLiteral("MARGEM_INFERIOR")), 0);
    danfe.MargemSuperior = realOu(p.ValorTerminal(QStringLiteral("MARGEM_SUPERIOR")), 0);

    rodape(danfe);

    // The logo kept in the printer's memory is printed at once (null codes read as 0); the
    // receipts themselves print none.
    TPosConfigLogo imediato;
    imediato.KeyCode1 = inteiroOu(p.ValorTerminal(QStringLiteral("L1")), 0);
    imediato.KeyCode2 = inteiroOu(p.ValorTerminal(QStringLiteral("L2")), 0);
    imediato.FatorX = inteiroOu(p.ValorTerminal(QStringLiteral("L3")), 0);
    imediato.FatorY = inteiroOu(p.ValorTerminal(QStringLiteral("L4")), 0);
    imediato.IgnorarLogo = false;
    // This replaces the whole logo record, including the IgnorarLogo = true from the constructor,
    // so that the call below prints.
    pp.ConfigLogo = imediato;
    try {
        pp.ImprimirLogo();
    } catch (const std::exception& e) {
        // A printer that is off or missing is reported by the print job itself.
        TLog::Aviso(kModulo, QStringLiteral("logo da impressora"), QString::fromUtf8(e.what()));
    }
    // It must follow ImprimirLogo, which needs the flag off. The key codes and factors are read
    // again because their defaults differ now: 32 and 1 in place of 0.
    pp.ConfigLogo.IgnorarLogo = true;
    pp.ConfigLogo.KeyCode1 = inteiroOu(p.ValorTerminal(QStringLiteral("L1")), 32);
    pp.ConfigLogo.KeyCode2 = inteiroOu(p.ValorTerminal(QStringLiteral("L2")), 32);
    pp.ConfigLogo.FatorX = inteiroOu(p.ValorTerminal(QStringLiteral("L3")), 1);
    pp.ConfigLogo.FatorY = inteiroOu(p.ValorTerminal(QStringLiteral("L4")), 1);
    pp.ColunasFonteNormal = inteiroOu(p.ValorTerminal(QStringLiteral("COLUNAS")), 42);

    danfe.ViaConsumidor = true;
    // Only a capital "S", with blanks around it ignored, turns this on; "s" or null leaves it off.
    danfe.ImprimeQRCodeLateral = p.TextoTerminal(QStringLiteral("QRCODE_LATERAL")).trimmed() == QLatin1String("S");
    logo(danfe);

    // A failed activation is only logged, so the caller gets a configured driver that may still be
    // closed.
    try {
        pp.Ativar();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("ativar impressora"), QString::fromUtf8(e.what()));
    }
}

void TdmNFe::ImpressoraA4NFe(const QString&)
{
    m_parametros = LerParametros(false);
    // The engine keeps the address of the renderer, which is why a member is passed and not a
    // local object.
    FiscNFe.SetDANFE(&FiscNFeDANFeRL1);
    FiscNFeDANFeRL1.SetPathPDF(m_parametros.TextoConfig(QStringLiteral("PATHPDF_NFE")).trimmed());
    rodape(FiscNFeDANFeRL1);
    logo(FiscNFeDANFeRL1);
}

// Shared by the A4 and the roll layout of the receipt, which differ only in the renderer passed.
// The argument must outlive its use by the engine, as both members do.
void TdmNFe::impressoraRelatorio(TFiscNFeDANFCEClass& danfe)
{
    m_parametros = LerParametros(false);
    const TParametrosNFe& p = m_parametros;
    FiscNFe.SetDANFE(&danfe);
    // Receipts drawn as reports take their PDF folder from PATHPDF, while the A4 invoice and the
    // ESC/POS roll use PATHPDF_NFE.
    danfe.SetPathPDF(p.TextoConfig(QStringLiteral("PATHPDF")).trimmed());
    danfe.Impressora = p.TextoTerminal(QStringLiteral("IMPRESSORA_FORTESREPORT")).trimmed();
    rodape(danfe);
    logo(danfe);
    danfe.MostraPreview = p.TextoTerminal(QStringLiteral("IMPRIME_PREVIEW")).trimmed() == QLatin1String("S");
}

void TdmNFe::ImpressoraA4NFCe(const QString&)
{
    impressoraRelatorio(FiscNFeDANFCeFortesA41);
}

void TdmNFe::ImpressoraGraficoNFCe(const QString&)
{
    impressoraRelatorio(DANFCeFortesBobina);
}

// ---------------------------------------------------------------------------------------------
// Status

QString TdmNFe::TextoStatus(TStatusFiscNFe status)
{
    switch (status) {
    case TStatusFiscNFe::stNFeStatusServico:
        return QStringLiteral("Verificando Status do servico...");
    case TStatusFiscNFe::stNFeRecepcao:
        return QStringLiteral("Enviando dados da NFe...");
    case TStatusFiscNFe::stNFeRetRecepcao:
        return QStringLiteral("Recebendo dados da NFe...");
    case TStatusFiscNFe::stNFeConsulta:
        return QStringLiteral("Consultando NFe...");
    case TStatusFiscNFe::stNFeCancelamento:
        return QStringLiteral("Enviando cancelamento de NFe...");
    case TStatusFiscNFe::stNFeInutilizacao:
        return QStringLiteral("Enviando pedido de Inutilização...");
    case TStatusFiscNFe::stNFeRecibo:
        return QStringLiteral("Consultando Recibo de Lote...");
    case TStatusFiscNFe::stNFeCadastro:
        return QStringLiteral("Consultando Cadastro...");
    case TStatusFiscNFe::stNFeEmail:
        return QStringLiteral("Enviando Email...");
    case TStatusFiscNFe::stNFeCCe:
        return QStringLiteral("Enviando Carta de Correção...");
    case TStatusFiscNFe::stNFeEvento:
        return QStringLiteral("Enviando Evento...");
    // An empty text tells FiscNFeStatusChange that the status has no message of its own.
    default:
        return QString();
    }
}

void TdmNFe::FiscNFeStatusChange()
{
    const TStatusFiscNFe s = FiscNFe.Status();
    const QString texto = TextoStatus(s);
    // Idle closes the waiting window, a status with a text replaces it, and one without a text
    // leaves the present window open.
    if (s == TStatusFiscNFe::stIdle) {
        m_espera.reset();
    } else if (!texto.isEmpty()) {
        // The old window goes first; the assignment alone would open the new one while the old was
        // still on screen.
        m_espera.reset();
        m_espera = ServicoDialogo::Atual().AbrirEspera(texto);
    }
    // Painting only: a click or key typed now waits until the engine is back.
    TServico<TProcessamentoEventos>::Atual().Processar(QEventLoop::ExcludeUserInputEvents);
}

void TdmNFe::FiscMail1MailProcess()
{
    // Keeps the screen painted while mail is being sent; excluding user input prevents a click
    // from starting another operation in the middle of it.
    TServico<TProcessamentoEventos>::Atual().Processar(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------------------------------------
// E-mail

void TdmNFe::ConfigurarEmail()
{
    TEmailSMTP::Configurar(FiscMail1.Servidor, Dados());
    FiscNFe.SetMAIL(&FiscMail1);
}

// ---------------------------------------------------------------------------------------------
// Card brand and acquirer

TpcnBandeiraCartao TdmNFe::DeduzirBandeiraNFCe(const QString& sBandeira)
{
    return uCredenciadorasNFCe::DeduzirBandeiraNFCe(sBandeira);
}

TpcnBandeiraCartao TdmNFe::BandeiraNFCeResolvida(int AIdForma, const QString& ANome) const
{
    // Forwards to the static overload with this module's session, so code that has only a TDados
    // can get the same answer.
    return BandeiraNFCeResolvida(Dados(), AIdForma, ANome);
}

TpcnBandeiraCartao TdmNFe::BandeiraNFCeResolvida(TDados& dados, int AIdForma, const QString& ANome)
{
    // The stored brand is looked up only for a positive payment method id. With no id, no row or a
    // null column it stays empty, and the resolver gets that along with the name.
    QString padrao;
    if (AIdForma > 0) {
        QSqlQuery q(dados.Conexao());
        q.setForwardOnly(true);
        // Database errors are thrown to the caller and not treated as a missing brand.
        if (!q.prepare(QStringLiteral("SELECT BANDEIRA_PADRAO FROM FORMA_PAGAMENTO WHERE CODIGO = ?")))
            throw ErroBanco(q.lastError());
        q.addBindValue(AIdForma);
        if (!q.exec()) throw ErroBanco(q.lastError());
        if (q.next()) padrao = q.value(0).toString().trimmed();
    }
    return uCredenciadorasNFCe::BandeiraNFCeResolvida(padrao, ANome);
}

QString TdmNFe::DeduzirCNPJPorBandeiraNFCe(const QString& sBandeira)
{
    return uCredenciadorasNFCe::DeduzirCNPJPorBandeiraNFCe(sBandeira);
}

void TdmNFe::DeduzirCredenciadoraNFCe(TpagCollectionItem& APag, const TFiscTEFResp& ATEFResp)
{
    const QString cnpj = uCredenciadorasNFCe::CNPJCredenciadoraNFCe(ATEFResp.NFCeSAT.CNPJCredenciadora, ATEFResp.Rede);
    // Without a known acquirer the payment is declared as not integrated, and APag.CNPJ is left
    // untouched. Otherwise both fields are set together, so an integrated payment carries the
    // acquirer's number.
    if (cnpj.isEmpty()) {
        APag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
        return;
    }
    APag.tpIntegra = TtpIntegra::tiPagIntegrado;
    APag.CNPJ = cnpj;
}

int TdmNFe::DeduzirCredenciadoraSAT(const TFiscTEFResp& ATEFResp)
{
    // The code in the terminal's answer and the network name both go to the lookup, as with the
    // CNPJ above, but the result is a number and no payment item is changed.
    return uCredenciadorasNFCe::CodigoCredenciadoraSAT(ATEFResp.NFCeSAT.CodCredenciadora, ATEFResp.Rede);
}

QObject* CriarDmNFe(QObject* dono)
{
    // Construction also sets the global dmNFe. The QObject parent deletes the module; with a null
    // `dono` that duty falls to the caller.
    return new TdmNFe(dono);
}
