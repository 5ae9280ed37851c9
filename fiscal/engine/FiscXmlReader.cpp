/*
 * Loads XML text from a file or a stream into Arquivo and, as a separate step, parses it into the
 * document. Loading does not touch the document, so CarregarDocumento must run before its nodes
 * reflect the new text. Typed reading is passed on to FiscXmlBase.
 */
#include "fiscal/engine/FiscXmlReader.h"
#include "common/xml/FiscXmlEntrada.h"

#include <QFile>
#include <QIODevice>

TFiscXmlReader::TFiscXmlReader() : m_document(std::make_unique<TFiscXmlDocument>()) {}

TFiscXmlReader::~TFiscXmlReader() = default;

bool TFiscXmlReader::CarregarArquivo(const QString& caminhoArquivo)
{
    QFile f(caminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscException(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminhoArquivo, f.errorString()));
    // The size is checked before readAll, so an oversized file is refused without being brought
    // into memory.
    FiscXmlEntrada::VerificarTamanho(f.size());
    const QString text = FiscXmlEntrada::Decodificar(f.readAll());
    // line by line, each line followed by CR LF
    QString joined;
    joined.reserve(text.size() + text.size() / 40);
    int start = 0;
    const int n = text.size();
    while (start < n) {
        int end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n')) ++end;
        joined += QStringView(text).mid(start, end - start);
        joined += QStringLiteral("\r\n");
        // CR LF counts as one break; a lone CR or LF also ends a line. "a", LF, "b" becomes two
        // lines, and the last gains a CR LF too.
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n')) ++end;
        start = end + 1;
    }
    // Assigned at the end, so a failed load leaves the former text.
    Arquivo = joined;
    return true;
}

bool TFiscXmlReader::CarregarArquivo(QIODevice& stream)
{
    // Unlike the file version, this keeps the line breaks as they came.
    Arquivo = FiscXmlEntrada::Decodificar(FiscXmlEntrada::LerLimitado(stream));
    return true;
}

QVariant TFiscXmlReader::ObterConteudo(const TFiscXmlNode* node, TFiscTipoCampo tipo) const
{
    return FiscXmlBase::ObterConteudoTag(node, tipo);
}

QString TFiscXmlReader::ObterCNPJCPF(const TFiscXmlNode* node) const
{
    return FiscXmlBase::ObterConteudoTagCNPJCPF(node);
}

void TFiscXmlReader::CarregarDocumento()
{
    // The bytes and the named encoding must agree, or accented text would be misread.
    m_document->LoadFromXml(Arquivo.toUtf8(), "UTF-8");
}
