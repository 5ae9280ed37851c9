#pragma once
#include "fiscal/engine/FiscAlerta.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "common/xml/FiscXmlDocument.h"

#include <QStringList>
#include <QVariant>
#include <memory>

// Options every DOM-based writer carries; derived writers extend it.
class TFiscXmlWriterOptions
{
public:
    virtual ~TFiscXmlWriterOptions() = default;

    QChar DecimalChar = QLatin1Char('.');
    // AddNode checks and records alerts but creates no element.
    bool SomenteValidar = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    // Carried for the callers; the writers do not read it.
    bool IdentarXML = false;
    // Numbers with a zero fraction are written without decimals, and the sizes of decimal
    // fields do not count the separator.
    bool SuprimirDecimais = false;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // A field that must appear with a value (presence 1, minimum size above 0) left empty is an
    // alert ("Nenhum valor informado", naming the field) and no element: the schema refuses an
    // empty element of such a field anyway. Off: the empty element is written too.
    bool OmitirVazioObrigatorio = false;
    // What every line break inside filtered text is replaced with.
    QString QuebraLinha = QStringLiteral(";");
};

// Base of the DOM-based fiscal XML writers. Every simple element goes through AddNode, which
// formats the value by field type and records each breach of the layout's size and presence
// rules as an alert line instead of failing.
class TFiscXmlWriter
{
public:
    TFiscXmlWriter();
    virtual ~TFiscXmlWriter();
    TFiscXmlWriter(const TFiscXmlWriter&) = delete;
    TFiscXmlWriter& operator=(const TFiscXmlWriter&) = delete;

    // The alert texts in the order they arose. The base never clears it.
    QStringList ListaDeAlertas;
    // When set, CreateElement names every element PrefixoPadrao + ":" + name.
    QString PrefixoPadrao;

    // Saved without XML declaration and without short empty tags.
    TFiscXmlDocument& Document() { return *m_document; }
    const TFiscXmlDocument& Document() const { return *m_document; }
    // Made by CreateOptions on first use.
    TFiscXmlWriterOptions& Opcoes();

    virtual std::unique_ptr<TFiscXmlNode> CreateElement(const QString& name, const QString& aNamespace = QString(),
                                                        const QString& prefix = QString());
    // presence (ocorrencias): 1 the element must appear, 0 only with a value, below 0 nothing.
    // attribute: "name=value" put on the written element. Returns the new detached element or nullptr.
    virtual std::unique_ptr<TFiscXmlNode> AddNode(TFiscTipoCampo tipo, const QString& id, const QString& tag,
                                                  int minimo, int maximo, int ocorrencias, const QVariant& valor,
                                                  const QString& descricao = QString(), bool parseTexto = true,
                                                  const QString& atributo = QString());
    // What AddNode makes, appended to `pai` (nothing for nothing); the element gets no wrapper
    // of its own (see TFiscXmlNode::AddTextChild). Returns whether an element was written.
    bool AppendNode(TFiscXmlNode* pai, TFiscTipoCampo tipo, const QString& id, const QString& tag, int minimo,
                    int maximo, int ocorrencias, const QVariant& valor, const QString& descricao = QString(),
                    bool parseTexto = true, const QString& atributo = QString());
    virtual bool GerarXml() = 0;
    virtual QString ObterNomeArquivo() const { return QString(); }

    // One CNPJ or CPF element, chosen by the number's length.
    std::unique_ptr<TFiscXmlNode> AddNodeCNPJCPF(const QString& idCNPJ, const QString& idCPF, const QString& cnpjcpf,
                                                 bool obrigatorio = true, bool preencheZeros = true);
    // A CNPJ element of a party of that country (empty for a foreign party).
    std::unique_ptr<TFiscXmlNode> AddNodeCNPJ(const QString& id, const QString& cnpj, int cPais, bool obrigatorio);
    // Formats one alert with FormatoAlerta and records it (nothing for a blank message).
    void wAlerta(const QString& id, const QString& tag, const TMensagemAlerta& mensagem,
                 const TDescricaoCampo& descricao);
    // A complete detached Signature element built from the record.
    std::unique_ptr<TFiscXmlNode> GerarSignature(const TSignature& signature);

protected:
    virtual std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() = 0;

private:
    // The checks, alerts and text of one AddNode field: whether nothing, an empty element or an
    // element with `conteudo` is written; `nomes` gets the trimmed tag and attribute.
    // The trimmed tag and attribute of a field: the caller's texts, or the trimmed copies.
    struct Nomes
    {
        const QString* tag = nullptr;
        const QString* atributo = nullptr;
        QString tagAparado;
        QString atributoAparado;
    };
    // A number's text comes in campo.Curto instead (see FiscCampo::Escrita::TamanhoCurto).
    FiscCampo::TElemento prepararNo(TFiscTipoCampo tipo, const QString& idIn, const QString& tagIn, int minimo,
                                    int maximo, int ocorrencias, const QVariant& valor, const QString& descricao,
                                    bool parseTexto, const QString& atributoIn, Nomes& nomes, QString& conteudo,
                                    FiscCampo::Escrita& campo);
    // The element of a field with text (and its attribute), detached.
    std::unique_ptr<TFiscXmlNode> elementoComTexto(const QString& tag, const QString& conteudo,
                                                   const QString& atributo);

    std::unique_ptr<TFiscXmlDocument> m_document;
    std::unique_ptr<TFiscXmlWriterOptions> m_opcoes;
};
