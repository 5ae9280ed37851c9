#pragma once
// One transported document added to the manifest being edited, without windows: a CT-e or an
// NF-e of this system's rows (by number and company; only authorised ones) or of an XML file
// (read through the engine's readers: size limit, encoding checked, DOCTYPE and entities refused).
// The manifest's header takes the document's places and carrier, one MDFE_DETALHE row is written,
// the recipient is found by the digits of its document or registered in CTE_DESTINATARIO, and
// the manifest's totals are recomputed; each step is committed. Messages go through TDialogo.
#include <QString>

namespace transporte {

class TEdicaoMDFe;

class TImportacaoMDFe
{
public:
    explicit TImportacaoMDFe(TEdicaoMDFe& edicao);

    // "CTE" or "NFE" from this system's rows: true when the document was added.
    bool ImportarLinha(const QString& tipo, int numero, int empresa);
    // "CTE" or "NFE" from an XML file.
    bool ImportarXml(const QString& tipo, const QString& caminho);

    // The recipient of a document (found by its digits, else registered); returns its CODIGO.
    struct TDestinatario
    {
        QString documento, nome, ie, endereco, numero, bairro, cidade, cep, uf;
        int codCidade = 0;
    };
    int Destinatario(const TDestinatario& d, int empresa);
    // 11 digits as ddd.ddd.ddd-dd, 14 as dd.ddd.ddd/dddd-dd, anything else as given.
    static QString DocumentoFormatado(const QString& documento);

private:
    struct TDocumento
    {
        QString chave;
        int numero = 0;
        int destinatario = 0;
        QString valor, peso; // exact decimal texts
    };
    bool concluir(const TDocumento& d);
    bool jaIncluido(const QString& chave);

    TEdicaoMDFe& m_edicao;
};

} // namespace transporte
