#include "payments/tef/TefComponente.h"

#include "payments/tef/TefExcecoes.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <qrencode.h>

namespace {
template <size_t N>
QString Nome(const char* const (&nomes)[N], int v)
{
    return v >= 0 && size_t(v) < N ? QString::fromLatin1(nomes[v]) : QString::number(v);
}

std::map<int, TFiscTEFAPIFabricaDriver>& Registro()
{
    static std::map<int, TFiscTEFAPIFabricaDriver> r;
    return r;
}

std::unique_ptr<TFiscTEFAPIClass> CriarDriver(TFiscTEFAPI* c, int modelo)
{
    const auto it = Registro().find(modelo);
    if (it != Registro().end() && it->second) return it->second(c);
    if (modelo >= tefApiPayGoWeb && modelo <= tefSimulador)
        return std::make_unique<TFiscTEFAPIClassIndisponivel>(c, TFiscTEFAPITipo(modelo));
    return std::make_unique<TFiscTEFAPIClass>(c);
}
} // namespace

QString NomeValor(TFiscTEFAPITipo v)
{
    static const char* const n[] = {"tefApiNenhum",    "tefApiPayGoWeb", "tefApiCliSiTEF", "tefApiElgin",
                                    "tefStoneAutoTEF", "tefAditumAPI",   "tefScopeAPI",    "tefDestaxaAPI",
                                    "tefTPag",         "tefEquals",      "tefDirectPin",   "tefTXT",
                                    "tefAuttar",       "tefSimulador"};
    return Nome(n, v);
}

QString NomeValor(TFiscTEFAPIOperacaoAPI v)
{
    static const char* const n[] = {"opapiFluxoAPI",        "opapiAguardaUsuario",  "opapiPinPad",
                                    "opapiPinPadLerCartao", "opapiPinPadDigitacao", "opapiRemoveCartao",
                                    "opapiLeituraQRCode"};
    return Nome(n, v);
}

QString NomeValor(TFiscTEFAPIDadoPinPad v)
{
    static const char* const n[] = {"dpDDD",
                                    "dpRedDDD",
                                    "dpFone",
                                    "dpRedFone",
                                    "dpDDDeFone",
                                    "dpRedDDDeFone",
                                    "dpCPF",
                                    "dpRedCPF",
                                    "dpRG",
                                    "dpRedRG",
                                    "dp4UltDigitos",
                                    "dpCodSeguranca",
                                    "dpCNPJ",
                                    "dpRedCNPJ",
                                    "dpDataDDMMAAAA",
                                    "dpDataDDMMAA",
                                    "dpDataDDMM",
                                    "dpDiaDD",
                                    "dpMesMM",
                                    "dpAnoAA",
                                    "dpAnoAAAA",
                                    "dpDataNascimentoDDMMAAAA",
                                    "dpDataNascimentoDDMMAA",
                                    "dpDataNascimentoDDMM",
                                    "dpDiaNascimentoDD",
                                    "dpMesNascimentoMM",
                                    "dpAnoNascimentoAA",
                                    "dpAnoNascimentoAAAA",
                                    "dpIdentificacao",
                                    "dpCodFidelidade",
                                    "dpNumeroMesa",
                                    "dpQtdPessoas",
                                    "dpQuantidade",
                                    "dpNumeroBomba",
                                    "dpNumeroVaga",
                                    "dpNumeroGuiche",
                                    "dpCodVendedor",
                                    "dpCodGarcom",
                                    "dpNotaAtendimento",
                                    "dpNumeroNotaFiscal",
                                    "dpNumeroComanda",
                                    "dpPlacaVeiculo",
                                    "dpQuilometragem",
                                    "dpQuilometragemInicial",
                                    "dpQuilometragemFinal",
                                    "dpPorcentagem",
                                    "dpPesquisaSatisfacao0_10",
                                    "dpAvalieAtendimento0_10",
                                    "dpToken",
                                    "dpNumeroCartao",
                                    "dpNumeroParcelas",
                                    "dpCodigoPlano",
                                    "dpCodigoProduto"};
    return Nome(n, v);
}

QString FormatarMensagemPinPad(const QString& mensagem)
{
    QString m = mensagem;
    if (!m.contains(QLatin1Char('|'))) m.insert(std::min<qsizetype>(16, m.size()), QLatin1Char('|'));
    const qsizetype p = m.indexOf(QLatin1Char('|'));
    auto linha = [](const QString& t) { return t.left(16).leftJustified(16, QLatin1Char(' ')); };
    return linha(m.left(p)) + linha(m.mid(p + 1));
}

QString TratarNomeImagemPinPad(const QString& nome)
{
    QString r;
    for (QChar c : nome)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            r += c;
    return r.left(8).leftJustified(8, QLatin1Char('0')).toUpper();
}

QImage GerarImagemQrCode(const QString& dados, int margemModulos)
{
    const QByteArray bytes = dados.toUtf8(); // no byte-order mark
    QRcode* qr = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                   QR_ECLEVEL_M);
    if (!qr) return {};
    const int lado = qr->width + 2 * margemModulos;
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1) img.setPixel(x + margemModulos, y + margemModulos, qRgb(0, 0, 0));
    QRcode_free(qr);
    return img;
}

QByteArray GerarPngQrCode(const QString& dados, int tamanho, int margemModulos)
{
    const QImage img = GerarImagemQrCode(dados, margemModulos);
    if (img.isNull()) return {};
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.scaled(tamanho, tamanho, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(&buf, "PNG");
    return png;
}

// ---------------------------------------------------------------------------------------------

TFiscTEFAPIClass::TFiscTEFAPIClass(TFiscTEFAPI* componente) : TFiscTEFAPIComumClass(componente), FTEFAPI(componente) {}

void TFiscTEFAPIClass::FinalizarChamadaAPI()
{
    try {
        ProcessarRespostaOperacaoTEF();
    } catch (...) {
        FOperacaoEmAndamento = tefmtdNenhuma;
        throw;
    }
    FOperacaoEmAndamento = tefmtdNenhuma;
}

void TFiscTEFAPIClass::ExibirMensagemPinPad(const QString&)
{
    ErroAbstract(QStringLiteral("ExibirMensagemPinPad"));
}

QString TFiscTEFAPIClass::ObterDadoPinPad(TFiscTEFAPIDadoPinPad, int, qint16, qint16)
{
    ErroAbstract(QStringLiteral("ObterDadoPinPad"));
    return {};
}

int TFiscTEFAPIClass::MenuPinPad(const QString&, const QStringList&, int)
{
    ErroAbstract(QStringLiteral("MenuPinPad"));
    return 0;
}

bool TFiscTEFAPIClass::VerificarPresencaPinPad()
{
    ErroAbstract(QStringLiteral("VerificarPresencaPinPad"));
    return false;
}

void TFiscTEFAPIClass::ObterListaImagensPinPad(QStringList&)
{
    ErroAbstract(QStringLiteral("ObterListaImagensPinPad"));
}

void TFiscTEFAPIClass::ObterDimensoesVisorPinPad(quint16& largura, quint16& altura)
{
    largura = 150;
    altura = 150;
}

void TFiscTEFAPIClass::ExibirImagemPinPad(const QString&)
{
    ErroAbstract(QStringLiteral("ExibirImagemPinPad"));
}

void TFiscTEFAPIClass::ApagarImagemPinPad(const QString&)
{
    ErroAbstract(QStringLiteral("ApagarImagemPinPad"));
}

void TFiscTEFAPIClass::CarregarImagemPinPad(const QString&, const QByteArray&, TFiscTEFAPIImagemPinPad)
{
    ErroAbstract(QStringLiteral("CarregarImagemPinPad"));
}

QString TFiscTEFAPIClass::VersaoAPI()
{
    ErroAbstract(QStringLiteral("VersaoAPI"));
    return {};
}

void TFiscTEFAPIClass::CalcularTamanhosCampoDadoPinPad(TFiscTEFAPIDadoPinPad tipo, qint16& minLen, qint16& maxLen)
{
    auto par = [&](qint16 a, qint16 b) {
        minLen = a;
        maxLen = b;
    };
    switch (tipo) {
    case dpDDD:
    case dpRedDDD:
    case dpCodSeguranca:
        par(3, 3);
        break;
    case dpFone:
    case dpRedFone:
        par(8, 9);
        break;
    case dpDDDeFone:
    case dpRedDDDeFone:
        par(10, 11);
        break;
    case dpCPF:
    case dpRedCPF:
        par(11, 11);
        break;
    case dpRG:
    case dpRedRG:
        par(5, 11);
        break;
    case dp4UltDigitos:
        par(4, 4);
        break;
    case dpCNPJ:
    case dpRedCNPJ:
        par(14, 14);
        break;
    case dpDataDDMMAAAA:
    case dpDataNascimentoDDMMAAAA:
        par(8, 8);
        break;
    case dpDataDDMMAA:
    case dpDataNascimentoDDMMAA:
        par(6, 6);
        break;
    case dpDataDDMM:
    case dpAnoAAAA:
    case dpDataNascimentoDDMM:
    case dpAnoNascimentoAAAA:
        par(4, 4);
        break;
    case dpDiaDD:
    case dpMesMM:
    case dpAnoAA:
    case dpDiaNascimentoDD:
    case dpMesNascimentoMM:
    case dpAnoNascimentoAA:
        par(2, 2);
        break;
    case dpNotaAtendimento:
    case dpPesquisaSatisfacao0_10:
    case dpAvalieAtendimento0_10:
        par(1, 2);
        break;
    case dpNumeroParcelas:
        par(1, 3);
        break;
    default:
        break;
    }
}

TFiscTEFAPIClassIndisponivel::TFiscTEFAPIClassIndisponivel(TFiscTEFAPI* componente, TFiscTEFAPITipo tipo)
    : TFiscTEFAPIClass(componente), FTipo(tipo)
{}

void TFiscTEFAPIClassIndisponivel::Inicializar()
{
    FComponente->DoException(QStringLiteral("Driver TEF ") + NomeValor(FTipo) +
                             QStringLiteral(" não disponível nesta instalação"));
}

// ---------------------------------------------------------------------------------------------

TFiscTEFAPI::TFiscTEFAPI()
{
    TrocarDriver(std::make_unique<TFiscTEFAPIClass>(this));
}

TFiscTEFAPIClass* TFiscTEFAPI::TEF() const
{
    return static_cast<TFiscTEFAPIClass*>(FTEF.get());
}

void TFiscTEFAPI::RegistrarDriver(int modelo, TFiscTEFAPIFabricaDriver fabrica)
{
    Registro()[modelo] = std::move(fabrica);
}

void TFiscTEFAPI::RemoverRegistroDriver(int modelo)
{
    Registro().erase(modelo);
}

void TFiscTEFAPI::SetModelo(TFiscTEFAPITipo v)
{
    if (v == FModelo) return;
    GravarLog(QStringLiteral("SetModelo( ") + NomeValor(v) + QStringLiteral(" )"));
    if (Inicializado())
        DoException(QStringLiteral("%1 não pode ser modificado após TEF Inicializado").arg(QStringLiteral("Modelo")));
    RecusarReentrada();
    TrocarDriver(CriarDriver(this, v));
    FModelo = v;
    LimparRespostasTEF();
}

QString TFiscTEFAPI::PathDLL() const
{
    return FTEF ? FTEF->PathDLL : QString();
}

void TFiscTEFAPI::SetPathDLL(const QString& v)
{
    if (FTEF) FTEF->PathDLL = v;
}

void TFiscTEFAPI::Inicializar()
{
    TFiscTEFAPIComum::Inicializar();
    const auto falta = [this](const QString& evento) {
        DoException(QStringLiteral("Evento %1 não foi implementado na sua aplicação").arg(evento));
    };
    if (!QuandoExibirMensagem) falta(QStringLiteral("QuandoExibirMensagem"));
    if (!QuandoPerguntarMenu) falta(QStringLiteral("QuandoPerguntarMenu"));
    if (!QuandoPerguntarCampo) falta(QStringLiteral("QuandoPerguntarCampo"));
    if (!QuandoExibirQRCode) ExibicaoQRCode = qrapiExibirPinPad;
}

void TFiscTEFAPI::ExibirMensagemPinPad(const QString& mensagem)
{
    GravarLog(QStringLiteral("ExibirMensagemPinPad( ") + mensagem + QStringLiteral(" )"));
    TEF()->ExibirMensagemPinPad(FormatarMensagemPinPad(mensagem));
}

QString TFiscTEFAPI::ObterDadoPinPad(TFiscTEFAPIDadoPinPad tipo, int timeOut, qint16 minLen, qint16 maxLen)
{
    GravarLog(
        QStringLiteral("ObterDadoPinPad( %1, %2, %3, %4 )").arg(NomeValor(tipo)).arg(timeOut).arg(minLen).arg(maxLen));
    const QString r = TEF()->ObterDadoPinPad(tipo, timeOut, minLen, maxLen);
    GravarLog(QStringLiteral("   ") + QString(r.size(), QLatin1Char('*')));
    return r;
}

int TFiscTEFAPI::MenuPinPad(const QString& titulo, const QStringList& opcoes, int timeOut)
{
    GravarLog(QStringLiteral("MenuPinPad( ") + titulo + QStringLiteral("\r\n") + opcoes.join(QStringLiteral("\r\n")) +
              QStringLiteral(" )"));
    const int r = TEF()->MenuPinPad(titulo, opcoes, timeOut);
    GravarLog(QStringLiteral("   ") + QString::number(r));
    return r;
}

bool TFiscTEFAPI::VerificarPresencaPinPad()
{
    GravarLog(QStringLiteral("VerificarPresencaPinPad"));
    const bool r = TEF()->VerificarPresencaPinPad();
    GravarLog(QStringLiteral("   ") + (r ? QStringLiteral("1") : QStringLiteral("0")));
    return r;
}

QString TFiscTEFAPI::VersaoAPI()
{
    GravarLog(QStringLiteral("VersaoAPI"));
    const QString r = TEF()->VersaoAPI();
    GravarLog(r);
    return r;
}

void TFiscTEFAPI::ObterListaImagensPinPad(QStringList& lista)
{
    GravarLog(QStringLiteral("ObterListaImagensPinPad"));
    lista.clear();
    TEF()->ObterListaImagensPinPad(lista);
    GravarLog(lista.join(QStringLiteral("\r\n")));
}

void TFiscTEFAPI::ObterDimensoesVisorPinPad(quint16& largura, quint16& altura)
{
    GravarLog(QStringLiteral("ObterDimensoesVisorPinPad"));
    TEF()->ObterDimensoesVisorPinPad(largura, altura);
    GravarLog(QStringLiteral("  Width: %1, Height: %2").arg(largura).arg(altura));
}

void TFiscTEFAPI::ExibirImagemPinPad(const QString& nome)
{
    GravarLog(QStringLiteral("ExibirImagemPinPad( ") + nome + QStringLiteral(" )"));
    TEF()->ExibirImagemPinPad(TratarNomeImagemPinPad(nome));
}

void TFiscTEFAPI::ApagarImagemPinPad(const QString& nome)
{
    GravarLog(QStringLiteral("ApagarImagemPinPad( ") + nome + QStringLiteral(" )"));
    TEF()->ApagarImagemPinPad(TratarNomeImagemPinPad(nome));
}

void TFiscTEFAPI::CarregarImagemPinPad(const QString& nome, const QByteArray& imagem, TFiscTEFAPIImagemPinPad tipo)
{
    GravarLog(QStringLiteral("CarregarImagemPinPad( %1, %2 bytes )").arg(nome).arg(imagem.size()));
    TEF()->CarregarImagemPinPad(TratarNomeImagemPinPad(nome), imagem, tipo);
}

void TFiscTEFAPI::CarregarImagemPinPad(const QString& nome, const QString& arquivo)
{
    GravarLog(QStringLiteral("CarregarImagemPinPad( ") + nome + QStringLiteral(", ") + arquivo + QStringLiteral(" )"));
    if (arquivo.trimmed().isEmpty()) return;
    QFile f(arquivo);
    if (!f.exists()) DoException(QStringLiteral("Arquivo %1 não Encontrado").arg(arquivo));
    if (!f.open(QIODevice::ReadOnly)) DoException(QStringLiteral("Arquivo %1 não Encontrado").arg(arquivo));
    const TFiscTEFAPIImagemPinPad tipo =
        QFileInfo(arquivo).suffix().toLower() == QLatin1String("png") ? imgPNG : imgJPG;
    CarregarImagemPinPad(nome, f.readAll(), tipo);
}

void TFiscTEFAPI::ExibirQRCodePinPad(const QString& dados, const QString& nomeImagem, int tamanho)
{
    if (dados.trimmed().isEmpty()) {
        ExibirMensagemPinPad(QString());
        return;
    }
    if (tamanho == 0) {
        quint16 w = 0, h = 0;
        ObterDimensoesVisorPinPad(w, h);
        tamanho = std::min(w, h) - 20;
    }
    const QString nome = nomeImagem.trimmed().left(8).leftJustified(8, QLatin1Char('0')).toUpper();
    const QByteArray png = GerarPngQrCode(dados, tamanho);
    if (png.isEmpty()) DoException(QStringLiteral("QR Code não pôde ser gerado"));
    CarregarImagemPinPad(nome, png, imgPNG);
    ExibirImagemPinPad(nome);
}
