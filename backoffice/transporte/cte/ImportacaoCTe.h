#pragma once
// One NF-e added to the open road CT-e of the editor, without windows: from the shop's own
// issued NF-e (company and number) or from an NF-e XML file read with the NF-e reader (the
// size limit and the refusal of a DOCTYPE, hence of any entity, of the reader's checks). The NF-e
// becomes a document row of the CT-e, its recipient the CT-e's recipient (found by the digits of
// its document, created when missing), and the CT-e's route and load come from it; the load and
// quantity are the sums over every document of the CT-e. Messages go through TDialogo.
#include <QString>

#include <utility>
#include <vector>

namespace transporte {

class TEdicaoCTe;

class TImportacaoCTe
{
public:
    explicit TImportacaoCTe(TEdicaoCTe& edicao);

    // The NF-e `numero` of company `empresa`. False after "Digite o número da Nota",
    // "Nota não foi encontrada ou não foi gerada por este emitente!" or "CFOP não encontrado!"
    // (nothing written); "Nota já foi cadastrada!" only warns.
    bool ImportarPorNumero(int empresa, const QString& numero);
    // The first NF-e of file `caminho`. False after "Arquivo Inválido!" (no such file),
    // "Erro ao carragar arquivo XML!" (the reader's refusal as detail) or "CFOP não encontrado!",
    // nothing written.
    bool ImportarXML(const QString& caminho);

    // The recipient's document in its mask: 11 digits as a CPF ("FÍSICA"), 14 as a CNPJ
    // ("JURÍDICA"); other lengths give an empty document and "JURÍDICA".
    // The companies of the company box ("Empresa"), by name.
    std::vector<std::pair<int, QString>> Empresas();

    static QString FormatarDocumento(const QString& documento, QString* pessoa = nullptr);

private:
    // The CTE_DESTINATARIO row whose document has these digits (0: none).
    int destinatarioPorDigitos(const QString& digitos);
    void avisarSeJaTransmitida(const QString& chave);
    // VALOR_CARGA and QTD as the sums over the CT-e's documents.
    void somarCarga();

    TEdicaoCTe& m_edicao;
};

} // namespace transporte
