#pragma once
// Reading of a DFe document's tree by local names, as the document readers share it: absent
// elements read as empty texts, zero and invalid dates; a value that does not parse raises.
#include "common/base/Currency.h"
#include "common/xml/FiscXmlDocument.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace FiscLeituraDFe {

const TFiscXmlNode* Filho(const TFiscXmlNode* ANo, const char* ANome);
std::vector<TFiscXmlNode*> Filhos(const TFiscXmlNode* ANo, const char* ANome);
QString Texto(const TFiscXmlNode* ANo, const char* ANome);
int Inteiro(const TFiscXmlNode* ANo, const char* ANome);
// Raises EFiscDFeException naming the element when the text is not a decimal.
Currency Valor(const TFiscXmlNode* ANo, const char* ANome);
QDateTime DataHora(const TFiscXmlNode* ANo, const char* ANome);
// The CNPJ child, else the CPF one (names given for the groups that call them otherwise).
QString Documento(const TFiscXmlNode* ANo, const char* ACNPJ = "CNPJ", const char* ACPF = "CPF");
// The first element of the tree under ANo (itself included) with that local name.
const TFiscXmlNode* Procurar(const TFiscXmlNode* ANo, const QString& ANome);

} // namespace FiscLeituraDFe
