#pragma once
#include "payments/tef/TefNucleo.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <functional>
#include <memory>

enum TFiscTEFAPITipo : int {
    tefApiNenhum,
    tefApiPayGoWeb,
    tefApiCliSiTEF,
    tefApiElgin,
    tefStoneAutoTEF,
    tefAditumAPI,
    tefScopeAPI,
    tefDestaxaAPI,
    tefTPag,
    tefEquals,
    tefDirectPin,
    tefTXT,
    tefAuttar,
    // The training sandbox's card simulator (TefSimulador.h), homologation only.
    tefSimulador
};
enum TFiscTEFAPIExibicaoQRCode { qrapiNaoSuportado, qrapiAuto, qrapiExibirPinPad, qrapiExibirAplicacao };
enum TFiscTEFAPIOperacaoAPI {
    opapiFluxoAPI,
    opapiAguardaUsuario,
    opapiPinPad,
    opapiPinPadLerCartao,
    opapiPinPadDigitacao,
    opapiRemoveCartao,
    opapiLeituraQRCode
};
enum TFiscTEFAPITela { telaTodas, telaOperador, telaCliente };
enum TFiscTEFAPITiposEntrada { tedApenasLeitura, tedTodos, tedNumerico, tedAlfabetico, tedAlfaNum };
enum TFiscTEFAPIValidacaoDado {
    valdNenhuma,
    valdNaoVazio,
    valdDigMod10,
    valdCPF,
    valdCNPJ,
    valdCPFouCNPJ,
    valdMesAno,
    valdDiaMesAno,
    valdDuplaDigitacao,
    valdSenhaGerente,
    valdSenhaLojista,
    valdSenhaTecnica,
    valdQuantidadeParcelas
};
enum TFiscTEFAPITipoBarras { tbQualquer, tbDigitado, tbLeitor };
enum TFiscTEFAPIImagemPinPad { imgJPG, imgPNG };
enum TFiscTEFAPIDadoPinPad {
    dpDDD,
    dpRedDDD,
    dpFone,
    dpRedFone,
    dpDDDeFone,
    dpRedDDDeFone,
    dpCPF,
    dpRedCPF,
    dpRG,
    dpRedRG,
    dp4UltDigitos,
    dpCodSeguranca,
    dpCNPJ,
    dpRedCNPJ,
    dpDataDDMMAAAA,
    dpDataDDMMAA,
    dpDataDDMM,
    dpDiaDD,
    dpMesMM,
    dpAnoAA,
    dpAnoAAAA,
    dpDataNascimentoDDMMAAAA,
    dpDataNascimentoDDMMAA,
    dpDataNascimentoDDMM,
    dpDiaNascimentoDD,
    dpMesNascimentoMM,
    dpAnoNascimentoAA,
    dpAnoNascimentoAAAA,
    dpIdentificacao,
    dpCodFidelidade,
    dpNumeroMesa,
    dpQtdPessoas,
    dpQuantidade,
    dpNumeroBomba,
    dpNumeroVaga,
    dpNumeroGuiche,
    dpCodVendedor,
    dpCodGarcom,
    dpNotaAtendimento,
    dpNumeroNotaFiscal,
    dpNumeroComanda,
    dpPlacaVeiculo,
    dpQuilometragem,
    dpQuilometragemInicial,
    dpQuilometragemFinal,
    dpPorcentagem,
    dpPesquisaSatisfacao0_10,
    dpAvalieAtendimento0_10,
    dpToken,
    dpNumeroCartao,
    dpNumeroParcelas,
    dpCodigoPlano,
    dpCodigoProduto
};

QString NomeValor(TFiscTEFAPITipo v);
QString NomeValor(TFiscTEFAPIOperacaoAPI v);
QString NomeValor(TFiscTEFAPIDadoPinPad v);

// What a driver asks the application to capture.
struct TFiscTEFAPIDefinicaoCampo
{
    QString TituloPergunta, MascaraDeCaptura;
    TFiscTEFAPITiposEntrada TipoDeEntrada = tedTodos;
    qint32 TamanhoMinimo = 0, TamanhoMaximo = 0;
    quint32 ValorMinimo = 0, ValorMaximo = 0;
    bool OcultarDadosDigitados = false;
    TFiscTEFAPIValidacaoDado ValidacaoDado = valdNenhuma;
    QString ValorInicial, MsgErroDeValidacao, MsgErroDadoMaior, MsgErroDadoMenor, MsgConfirmacaoDuplaDigitacao;
    TFiscTEFAPITipoBarras TipoEntradaCodigoBarras = tbQualquer;
    qint32 TipoCampo = 0;
};

// The display of a pin-pad: two lines of 16 characters, the first line ending at "|" (or
// after 16 characters); the driver always gets 32 characters.
QString FormatarMensagemPinPad(const QString& mensagem);
// Letters and digits only, eight of them (padded with "0"), upper case.
QString TratarNomeImagemPinPad(const QString& nome);

class TFiscTEFAPI;

// Base of every provider driver of the component; with no provider its operations answer
// False or report that they are not implemented.
class TFiscTEFAPIClass : public TFiscTEFAPIComumClass
{
public:
    explicit TFiscTEFAPIClass(TFiscTEFAPI* componente);
    QString NomeClasse() const override { return QStringLiteral("TFiscTEFAPIClass"); }
    TFiscTEFAPI* Componente() const { return FTEFAPI; }

    void FinalizarChamadaAPI() override;

    virtual void ExibirMensagemPinPad(const QString& mensagem);
    virtual QString ObterDadoPinPad(TFiscTEFAPIDadoPinPad tipo, int timeOut, qint16 minLen, qint16 maxLen);
    virtual int MenuPinPad(const QString& titulo, const QStringList& opcoes, int timeOut);
    virtual bool VerificarPresencaPinPad();
    virtual void ObterListaImagensPinPad(QStringList& lista);
    virtual void ObterDimensoesVisorPinPad(quint16& largura, quint16& altura);
    virtual void ExibirImagemPinPad(const QString& nome);
    virtual void ApagarImagemPinPad(const QString& nome);
    virtual void CarregarImagemPinPad(const QString& nome, const QByteArray& imagem, TFiscTEFAPIImagemPinPad tipo);
    virtual QString VersaoAPI();

    // Default minimum and maximum lengths of a pin-pad datum (kept when the kind has none).
    static void CalcularTamanhosCampoDadoPinPad(TFiscTEFAPIDadoPinPad tipo, qint16& minLen, qint16& maxLen);

protected:
    TFiscTEFAPI* FTEFAPI;
};

// A provider whose client library, service or device protocol is not part of this
// installation: it cannot start.
class TFiscTEFAPIClassIndisponivel : public TFiscTEFAPIClass
{
public:
    TFiscTEFAPIClassIndisponivel(TFiscTEFAPI* componente, TFiscTEFAPITipo tipo);
    QString NomeClasse() const override { return QStringLiteral("TFiscTEFAPIClassIndisponivel"); }
    void Inicializar() override;

private:
    TFiscTEFAPITipo FTipo;
};

using TFiscTEFAPIFabricaDriver = std::function<std::unique_ptr<TFiscTEFAPIClass>(TFiscTEFAPI*)>;

// The card-payment component: the transaction core, the provider choice, the interactive
// events of a provider dialogue and the pin-pad operations.
class TFiscTEFAPI : public TFiscTEFAPIComum
{
public:
    TFiscTEFAPI();
    QString NomeClasse() const override { return QStringLiteral("TFiscTEFAPI"); }

    TFiscTEFAPITipo Modelo() const { return FModelo; }
    void SetModelo(TFiscTEFAPITipo v);
    QString PathDLL() const;
    void SetPathDLL(const QString& v);
    TFiscTEFAPIExibicaoQRCode ExibicaoQRCode = qrapiAuto;
    TFiscTEFAPIClass* TEF() const;

    // The drivers of the provider choices. Rows 1 to 12 are providers this installation
    // cannot reach; a factory registered for an ordinal (any ordinal) takes its place.
    static void RegistrarDriver(int modelo, TFiscTEFAPIFabricaDriver fabrica);
    static void RemoverRegistroDriver(int modelo);

    std::function<void(TFiscTEFAPIOperacaoAPI OperacaoAPI, bool& Cancelar)> QuandoEsperarOperacao;
    std::function<void(const QString& Mensagem, TFiscTEFAPITela Terminal, int MilissegundosExibicao)>
        QuandoExibirMensagem;
    std::function<void(const QString& Titulo, const QStringList& Opcoes, int& ItemSelecionado)> QuandoPerguntarMenu;
    std::function<void(const TFiscTEFAPIDefinicaoCampo& DefinicaoCampo, QString& Resposta, bool& Validado,
                       bool& Cancelado)>
        QuandoPerguntarCampo;
    std::function<void(const QString& DadosQRCode)> QuandoExibirQRCode;

    void Inicializar() override;

    void ExibirMensagemPinPad(const QString& mensagem);
    // The answer is logged as "*"s: what a customer types on the pin-pad stays off the log.
    QString ObterDadoPinPad(TFiscTEFAPIDadoPinPad tipo, int timeOut = 30000, qint16 minLen = 0, qint16 maxLen = 0);
    int MenuPinPad(const QString& titulo, const QStringList& opcoes, int timeOut = 30000);
    bool VerificarPresencaPinPad();
    QString VersaoAPI();
    void ObterListaImagensPinPad(QStringList& lista);
    void ObterDimensoesVisorPinPad(quint16& largura, quint16& altura);
    void ExibirImagemPinPad(const QString& nome);
    void ApagarImagemPinPad(const QString& nome);
    void CarregarImagemPinPad(const QString& nome, const QByteArray& imagem, TFiscTEFAPIImagemPinPad tipo);
    void CarregarImagemPinPad(const QString& nome, const QString& arquivo);
    // Draws the QR code of the data (UTF-8 bytes, no byte-order mark) as a PNG of size by size
    // pixels, loads it into the pin-pad and shows it; empty data clears the display.
    void ExibirQRCodePinPad(const QString& dados, const QString& nomeImagem = QStringLiteral("QRCODE"),
                            int tamanho = 0);

private:
    TFiscTEFAPITipo FModelo = tefApiNenhum;
};

// QR code of a text (its UTF-8 bytes alone), one pixel per module, with a quiet zone of the
// given number of modules. A null image when the text does not fit a QR code.
QImage GerarImagemQrCode(const QString& dados, int margemModulos = 2);
// The same as a PNG of tamanho x tamanho pixels (stretched).
QByteArray GerarPngQrCode(const QString& dados, int tamanho, int margemModulos = 2);
