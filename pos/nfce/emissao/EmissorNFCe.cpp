/*
 * Connects the checkout to the NFC-e issue, running one issue per sale and supplying its outside
 * steps from the dmNFe module and the checkout's own dialogs. Emitir takes the engine, log and
 * services from the functions in m_ambiente, hands them to a TEmissaoNFCe and reduces the outcome
 * to a bool. AmbienteDoModuloNFe fills those functions for the running program. Printer choice,
 * engine configuration, loaded notes and printing all act on the one dmNFe, so a step sees what
 * the previous one left there.
 */
#include "pos/nfce/emissao/EmissorNFCe.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/relatorios/WhatsApp.h"
#include "pos/checkout/DocumentosVenda.h"
#include "pos/checkout/EstoqueFiscal.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/tef/VinculoCartao.h"

#include <QFileInfo>
#include <QSqlQuery>

// Returns true only when the issue ran to its end. With no engine nothing is attempted: the result
// is AvisarIndisponivel's and the `depois` hook is not called.
bool TEmissorNFCe::Emitir(TDados& dados, int venda, QWidget* janela)
{
    TFiscNFeServicos* motor = m_ambiente.motor ? m_ambiente.motor(dados) : nullptr;
    if (!motor) return AvisarIndisponivel();
    TServicosEmissaoNFCe servicos;
    if (m_ambiente.completar) m_ambiente.completar(servicos, dados, janela);
    TEmissaoNFCe emissao(dados, *motor, m_ambiente.log ? m_ambiente.log(dados) : nullptr, servicos);
    TResultadoEmissaoNFCe r;
    try {
        // When this throws, the assignment never happens, so the handler recovers what the issue
        // had recorded in Resultado.
        r = emissao.cxTransmitirClick(venda);
    } catch (const std::exception&) {
        // Already shown to the operator; the checkout sees an unfinished sale.
        r = emissao.Resultado;
        // Set here whatever Resultado holds, so an exception at any step reaches `depois` as a
        // failure.
        r.falhou = true;
    }
    // Runs after success and failure alike, before the checkout gets its answer.
    if (m_ambiente.depois) m_ambiente.depois(venda, r);
    return r.emitida;
}

namespace {

void escolherImpressora(int tipoImpressora)
{
    if (!dmNFe) return;
    switch (tipoImpressora) {
    case 1:
        dmNFe->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        break;
    case 3:
        dmNFe->ImpressoraGraficoNFCe(QStringLiteral("NFCe"));
        break;
    default:
        dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
        break;
    }
}

} // namespace

void TEmissorNFCe::EscolherImpressoraNFCe(int tipoImpressora)
{
    escolherImpressora(tipoImpressora);
}

void TEmissorNFCe::AbrirGaveta(TDados& dados)
{
    if (!dmNFe) {
        TEmissorDocumento::AbrirGaveta(dados);
        return;
    }
    dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
    dmNFe->FiscPosPrinter1.AbrirGaveta();
}

QString TEmissorNFCe::GerarPDF(TDados& dados, int venda)
{
    return GerarPDFNFCe(dados, venda);
}

// Gives the path of the receipt's PDF, making the file only if it is not there yet. Empty means no
// PDF: no receipt row, no key, no module, unreadable XML or an exception, which is logged and not
// raised. It replaces the notes loaded in the shared engine.
QString TEmissorNFCe::GerarPDFNFCe(TDados& dados, int venda)
{
    try {
        // A sale can have several receipt rows; the highest CODIGO is the latest.
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT FIRST 1 CHAVE, XML FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO DESC"),
            {venda});
        if (!q.next()) return {};
        const QString chave = q.value(0).toString().trimmed();
        const QString xml = q.value(1).toString();
        q.finish();
        if (chave.isEmpty() || !dmNFe) return {};
        dmNFe->ImpressoraA4NFCe(QStringLiteral("NFCe"));
        dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
        TNotasFiscais& notas = dmNFe->FiscNFe.NotasFiscais();
        notas.Clear();
        if (!notas.LoadFromString(xml) || notas.Count() == 0) return {};
        auto* danfe = dynamic_cast<TFiscDFeReport*>(dmNFe->FiscNFe.DANFE());
        if (!danfe) return {};
        QString pasta = danfe->PathPDF();
        // The key is appended directly, so a folder "C:/pdf" must become "C:/pdf/"; an empty
        // folder stays empty and gives a relative path.
        if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
            pasta += QLatin1Char('/');
        // Both spellings of the extension are tried because they are different files on a
        // case-sensitive file system.
        const QStringList caminhos{pasta + chave + QStringLiteral("-nfe.PDF"),
                                   pasta + chave + QStringLiteral("-nfe.pdf")};
        auto existente = [&caminhos]() -> QString {
            for (const QString& c : caminhos)
                if (QFileInfo::exists(c)) return c;
            return {};
        };
        // An existing file is reused as it is. The second lookup below confirms that printing
        // really produced one.
        if (existente().isEmpty()) notas.ImprimirPDF();
        return existente();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("NFCe"), QStringLiteral("PDF da NFC-e"), QString::fromUtf8(e.what()));
        return {};
    }
}

std::unique_ptr<TEmissorNFCe> TEmissorNFCe::DoModuloNFe()
{
    return std::make_unique<TEmissorNFCe>(AmbienteDoModuloNFe());
}

TAmbienteEmissaoNFCe TEmissorNFCe::AmbienteDoModuloNFe()
{
    TAmbienteEmissaoNFCe a;
    // dmNFe is read at each call, so the environment may be built before the module exists.
    a.motor = [](TDados&) -> TFiscNFeServicos* { return dmNFe ? &dmNFe->FiscNFe : nullptr; };
    // One receipt log per issuer, on the data module it was made for.
    struct TLogDoPrograma
    {
        std::unique_ptr<TLogNFCe> log;
        TDados* dono = nullptr;
    };
    // Shared because std::function needs a copyable callable and the unique_ptr inside is not;
    // copies of the environment use the same log.
    auto logPrograma = std::make_shared<TLogDoPrograma>();
    a.log = [logPrograma](TDados& dados) -> TLogNFCe* {
        // Another data module replaces the log, which ends the life of the pointer handed out
        // earlier.
        if (!logPrograma->log || logPrograma->dono != &dados) {
            logPrograma->log = std::make_unique<TLogNFCe>(dados);
            logPrograma->dono = &dados;
        }
        return logPrograma->log.get();
    };
    // The services keep `dados` by reference, so they must not outlive it.
    a.completar = [](TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela) {
        // Ceará's binding of card lines taken on a stand-alone machine, before the document is built.
        s.VincularPagamentosCartao = [&dados, janela](int venda) {
            VincularPagamentosCartao(dados, venda, {}, janela);
        };
        s.ConfigurarNFCe = [](int tipoImpressora) {
            if (!dmNFe) return;
            escolherImpressora(tipoImpressora);
            dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
        };
        s.ImprimirDANFCe = [](int, TImpressaoNFCe) {
            if (dmNFe) dmNFe->FiscNFe.NotasFiscais().Imprimir();
        };
        s.AbrirGaveta = [] {
            if (dmNFe) dmNFe->FiscPosPrinter1.AbrirGaveta();
        };
        PreencherDocumentosDaVenda(s, dados, janela);
    };
    return a;
}

// Fills the steps that need no NFC-e engine: stock dialog, DAV, destination question and WhatsApp.
void PreencherDocumentosDaVenda(TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela)
{
    // Items short of fiscal balance: the list of the checkout's windows (or the correction at once).
    s.EstoqueFiscal = [&dados, janela](int venda) {
        return TServico<TDialogoEstoqueFiscal>::Atual().Mostrar(dados, venda, janela);
    };
    // The sale as sold on the receipt printer, beside a receipt whose items were replaced.
    s.ImprimirDAV = [&dados](int venda) { TDocumentosVenda(dados, venda).ImprimirDAV(false); };
    s.PerguntarDestino = [] {
        switch (TWhatsApp::PerguntarDestino(QStringLiteral("NFC-e autorizada"),
                                            QStringLiteral("O que deseja fazer com o cupom?"))) {
        case TDestinoDocumento::ddImprimir:
            return TDestinoCupom::Imprimir;
        case TDestinoDocumento::ddWhatsApp:
            return TDestinoCupom::WhatsApp;
        // Any other answer counts as cancelling, so nothing is printed or sent by default.
        default:
            return TDestinoCupom::Cancelar;
        }
    };
    s.EnviarWhatsApp = [&dados](int cupom) {
        // The issue passes the receipt's code, while the PDF and the sending work by sale.
        const int venda =
            dados.Valor(QStringLiteral("SELECT FK_VENDA FROM NFCE_MASTER WHERE CODIGO = ?"), {cupom}).toInt();
        TDocumentosVenda(dados, venda)
            .EnviarDocumentoWhatsApp(TEmissorDocumento::Atual().GerarPDF(dados, venda), QStringLiteral("cupom fiscal"));
    };
}
