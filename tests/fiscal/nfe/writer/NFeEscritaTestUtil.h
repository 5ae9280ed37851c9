#pragma once
// Helpers of the NF-e writer tests: a document written from a fixture after a change, and
// the text of one of its elements.
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace nfeescrita {

// A fixture, changed by `ajuste`, written by a fresh writer (options set by `opcoes`).
struct Escrito
{
    std::unique_ptr<TNFe> nfe;
    std::unique_ptr<TNFeXmlWriter> writer;
    QString xml;
    QStringList alertas;
};

inline Escrito escrever(void (*fixture)(TNFe&), const std::function<void(TNFe&)>& ajuste = {},
                        const std::function<void(TNFeXmlWriterOptions&)>& opcoes = {})
{
    Escrito e;
    e.nfe = nfefixtures::Criar(fixture);
    if (ajuste) ajuste(*e.nfe);
    e.writer = std::make_unique<TNFeXmlWriter>(*e.nfe);
    if (opcoes) opcoes(e.writer->Opcoes());
    e.writer->GerarXml();
    e.xml = e.writer->Xml();
    e.alertas = e.writer->ListaDeAlertas;
    return e;
}

// The first element `tag` of the text with its content ("" when there is none).
inline QString elemento(const QString& xml, const QString& tag, int ocorrencia = 1)
{
    qsizetype de = -1;
    for (int i = 0; i < ocorrencia; ++i) {
        de = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'), de + 1);
        const qsizetype comAtributo = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char(' '), de < 0 ? 0 : de);
        if (de < 0) de = comAtributo;
        if (de < 0) return QString();
    }
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype ate = xml.indexOf(fim, de);
    return ate < 0 ? QString() : xml.mid(de, ate + fim.size() - de);
}

// An alert line in the default pattern.
inline QString alerta(const char* id, const char* tag, const QString& descricao, const QString& mensagem)
{
    return QStringLiteral("TAG:<") + QLatin1String(tag) + QStringLiteral("> ID:") + QLatin1String(id) +
           QLatin1Char('/') + QLatin1String(tag) + QLatin1Char('(') + descricao + QStringLiteral(") - ") + mensagem +
           QLatin1Char('.');
}

// One change to a fixture and what the named element must then be ("" for none, nullptr for
// not checked), with the alert lines that must be among the writer's.
struct Caso
{
    const char* nome;
    void (*fixture)(TNFe&);
    std::function<void(TNFe&)> ajuste;
    const char* tag;
    const char* esperado;
    QStringList alertas = {};
    std::function<void(TNFeXmlWriterOptions&)> opcoes = {};
};

inline void verificar(const Caso& caso)
{
    SCOPED_TRACE(caso.nome);
    const auto e = escrever(caso.fixture, caso.ajuste, caso.opcoes);
    if (caso.esperado) {
        EXPECT_EQ(elemento(e.xml, QString::fromLatin1(caso.tag)), QString::fromUtf8(caso.esperado));
    }
    for (const QString& a : caso.alertas)
        EXPECT_TRUE(e.alertas.contains(a)) << a.toStdString() << "\nentre\n" << e.alertas.join('\n').toStdString();
}

// The states' own zones for the span of a test.
class FusoDasUFs
{
public:
    FusoDasUFs() : m_antes(TimeZoneGlobal())
    {
        TTimeZoneConf c;
        c.SetModoDeteccao(tzPCN);
        DefinirTimeZoneGlobal(c);
    }
    ~FusoDasUFs() { DefinirTimeZoneGlobal(m_antes); }
    FusoDasUFs(const FusoDasUFs&) = delete;
    FusoDasUFs& operator=(const FusoDasUFs&) = delete;

private:
    TTimeZoneConf m_antes;
};

} // namespace nfeescrita
