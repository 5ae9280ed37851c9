#pragma once
// The import of the shop's own authorised NF-e (model 55) from XML files ("Importar XML de NFe",
// menu "Lote XML NF-e (Venda)"), typically issued by another program: each file becomes an
// issued NF-e of the company in use ("2", with its key, protocol and XML), its recipient a customer
// and every unknown product a new product. No stock moves and no receivables are made.
//
// Only the company's own documents enter its sales and fiscal files: a file is imported when its
// issuer CNPJ is the company's, it carries the authority's protocol of its own key with cStat 100
// or 150, and its signature verifies (made by a certificate of the issuer's CNPJ root when the
// certificate names one). Anything else is an error line for that file and writes nothing.
// Files are read through the engine's safe entry (no network, no DTD or entities, size cap).
//
// Each file is one transaction: the customer, the header, the replaced items and the new
// products either all stay or none does. Importing a file again updates the same header (found
// by its access key) and replaces its items.
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDados;
class TDMEstoque;
class TFiscNFe;
class TNFe;
class TDetCollectionItem;
class TProd;

class TImportacaoXMLNFe
{
public:
    TImportacaoXMLNFe(TDados& dados, TDMEstoque& estoque);
    ~TImportacaoXMLNFe();
    TImportacaoXMLNFe(const TImportacaoXMLNFe&) = delete;
    TImportacaoXMLNFe& operator=(const TImportacaoXMLNFe&) = delete;

    // The names of the files of `pasta` whose name ends in "xml" (any case), sorted; subfolders
    // are not searched.
    static QStringList ArquivosDaPasta(const QString& pasta);

    // Imports one file. False when it is skipped (not model 55); a refusal or a failure raises
    // with the reason, and then nothing of the file is written.
    bool ImportarArquivo(const QString& caminho);

    // "Processar": every name of `nomes` in `pasta`, in order; `aoProcessar(indice)` is told before
    // each file (the window selects it and repaints). Answers the lines of "Erros": the file name,
    // "|" and the reason.
    QStringList Processar(const QString& pasta, const QStringList& nomes,
                          const std::function<void(int)>& aoProcessar = {});

    // The recipient's number with separators: 11 digits as a CPF, 14 as a CNPJ; empty otherwise.
    static QString FormatarDocumento(const QString& numero);
    // Upper case with the accented letters replaced by their plain capitals (both cedillas become
    // "Ç"); the text used to look products and customers up and to create them.
    static QString Normalizar(const QString& texto);

    // The code of the NF-e row the last imported file went into.
    int UltimaNota() const { return m_ultimaNota; }

    // --- The reading and the registrations every XML batch import shares ----------------------
    // Reads the single document of `caminho` into `motor` through the engine's safe entry. False
    // (nothing else looked at) when its model is not `modelo`. Otherwise `conferir` is given the
    // document first (it raises to refuse it: whose document it is), then the document must carry
    // the authority's protocol of its own key (cStat 100 or 150) and a signature that verifies,
    // made by a certificate of the issuer's CNPJ root when the certificate names one; any other
    // outcome raises with the reason. `chave` takes the 44 digits of the key.
    static bool LerAutorizada(TFiscNFe& motor, const QString& caminho, int modelo,
                              const std::function<void(const TNFe&)>& conferir, QString& chave);
    // An engine that only reads files (no certificate, no web services, nothing saved).
    static std::unique_ptr<TFiscNFe> MotorDeLeitura();
    // A name of the list is a bare file name of the folder, never a path; raises otherwise.
    static void ConferirNomeDeArquivo(const QString& nome);
    // The recipient of the document as a customer: found by its formatted CPF/CNPJ (a recipient
    // without one by its name among the persons without a document) or created (CLI "S").
    static int ClienteDaNota(TDados& dados, const TNFe& nfe);
    // The shop's product of an item: a real GTIN needs description and barcode to match, an item
    // without one ("SEM GTIN" or empty) the description alone (normalised, first 100 characters);
    // else a new product registered from the item, with no stock.
    static int ProdutoDoItem(TDados& dados, TDMEstoque& estoque, const TProd& item);

private:

    TDados& m_dados;
    TDMEstoque& m_estoque;
    std::unique_ptr<TFiscNFe> m_motor;
    int m_ultimaNota = 0;
};
