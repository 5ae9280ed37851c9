#pragma once
// Schema checks shared by the document engines: a message against one schema file of a folder,
// and the part a main schema leaves unchecked (xs:any of a modal or an event detail) taken out
// as a text of its own to be checked against its schema.
#include <QString>

class TDFeSSL;

namespace FiscValidacaoDFe {

// Raises EFiscDFeException "Falha na validação <AOQue> (<schema>):" + the schema's text.
void Validar(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml, const QString& ASchema,
             const QString& AOQue);
// The first element child of the first element named AGrupo, whole (its namespaces declared);
// empty when there is none. ANomeFilho receives its local name.
QString PrimeiroFilho(const QString& AXml, const QString& AGrupo, QString& ANomeFilho);
// Local name of the text's root element (empty when it does not parse).
QString NomeDaRaiz(const QString& AXml);

} // namespace FiscValidacaoDFe
