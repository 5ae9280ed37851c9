#pragma once
// The customer messages of service orders without their windows: the templates of OS_MSG_TEMPLATE
// ("Mensagens de OS (WhatsApp)", TMensagensOS) and the composition and queueing of one order's
// message ("WhatsApp ao cliente", TEnvioWhatsOS) through TWhatsApp, with the order's event.
#include "common/base/FiscException.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class TDados;

class EMensagensOS : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

struct TModeloMsgOS
{
    int codigo = 0;
    QString evento, descricao, texto;
    QString ativo; // "S", "N" or empty (as stored)
};

class TMensagensOS
{
public:
    explicit TMensagensOS(TDados& dados) : m_dados(dados) {}
    // Every template by CODIGO.
    QVector<TModeloMsgOS> Modelos();
    // "Sim"/"S" -> "S", "Não"/"Nao"/"N" -> "N" (trimmed, any case), "" -> ""; anything else
    // raises "Use Sim ou Não.".
    static QString AtivoDigitado(const QString& texto);
    // "Sim" for "S", "Não" for "N", anything else as stored.
    static QString AtivoMostrado(const QString& valor);
    // One template written (its own transaction); an empty text is refused.
    void Gravar(const TModeloMsgOS& m);
    // The placeholders and their meanings, as the screen lists them.
    static QVector<QPair<QString, QString>> Variaveis();
    static QString NotaAtivo();

private:
    TDados& m_dados;
};

class TEnvioWhatsOS
{
public:
    explicit TEnvioWhatsOS(TDados& dados) : m_dados(dados) {}

    struct TEntrada
    {
        QString descricao;
        QString evento; // empty: "Mensagem livre"
    };
    // Reads the order and its active templates; false for an order below 1 or not found.
    bool Abrir(int aOS, const QString& aEvento, const QString& aAnexo);
    int OS() const { return m_os; }
    QString Titulo() const { return m_titulo; }
    QString Nome() const { return m_nome; }
    const QVector<TEntrada>& Entradas() const { return m_entradas; }
    int Escolhida() const { return m_escolhida; }
    QString Telefone() const { return m_telefone; }
    QString Mensagem() const { return m_mensagem; }
    // The entry chosen: a template fills the message, "Mensagem livre" leaves it as it is.
    QString Escolher(int indice, const QString& mensagemAtual);
    bool AnexoVisivel() const { return m_anexoVisivel; }
    QString LegendaAnexo() const;
    QString Anexo() const { return m_anexo; }
    static QString TextoStatus(bool servidorAtivo);

    // The outcome of sending.
    enum class TResultado { Enviada, NumeroInvalido, SemMensagem, Falhou };
    // Checks, starts the messaging program, queues, records the event; messages go through
    // TDialogo ("WhatsApp"). Enviada: the form closes.
    TResultado Enviar(const QString& numero, const QString& mensagem, int indice, bool anexoMarcado);

private:
    TDados& m_dados;
    int m_os = 0;
    QString m_titulo, m_nome, m_telefone, m_mensagem, m_anexo;
    QVector<TEntrada> m_entradas;
    int m_escolhida = -1;
    bool m_anexoVisivel = false;
};
