#pragma once
// The fiscal document of an NF-e being composed: the NFE_MASTER row with its items (NFE_DETALHE),
// referenced keys (NFE_REFERENCIA) and instalments (NFE_FATURA), the company (EMPRESA) and its
// NF-e settings (VENDAS_PARAMETROS), the recipient, the products, batches, carrier, technical
// contact and the IBS/CBS classification turned into one layout 4.00 document (TNFe) whose XML
// the engine then generates. Neither signs nor sends: the transmission and the preview
// ("Espelho") call it, the month-end closing may too.
//
// The build reads the rows as stored (callers post pending edits first) and writes nothing, with
// one exception: an open NF-e (SITUACAO "1") whose items include fiscal kits has those items
// replaced by their components first, in one transaction through the NF-e editor (the item fill
// and taxes of the form); a failure there undoes the whole expansion and stops the build. In the
// no-write mode (the preview) the same expansion runs on an uncommitted copy that is undone at
// the end of the build, so the stored rows stay exactly as they were.
//
// Failures are exceptions of the data layer or of the engine; missing optional rows (carrier,
// batch, recipient) leave their groups out.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "fiscal/engine/FiscConversao.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class TDados;
class TDMEstoque;
class TEdicaoNFe;
class TFiscNFe;
class NotaFiscal;
class TNFe;

class EMontagemNFe : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

enum class TModoMontagemNFe {
    Gravar,   // transmission: fiscal kits of an open NF-e expanded and committed
    SemGravar // preview: kits expanded on a copy undone at the end; nothing stored
};

class TMontagemNFe
{
public:
    explicit TMontagemNFe(TDados& dados);
    ~TMontagemNFe();
    TMontagemNFe(const TMontagemNFe&) = delete;
    TMontagemNFe& operator=(const TMontagemNFe&) = delete;

    // The editor of the NF-e on the form: the kit expansion goes through it and it is reloaded
    // afterwards. Without one the build opens an editor (and a stock module) of its own.
    void DefinirEditor(TEdicaoNFe* editor) { m_editor = editor; }
    TModoMontagemNFe Modo = TModoMontagemNFe::Gravar;
    // The print layout of the DANFE attached to the engine (tpImp); none: the model's default.
    std::optional<TFiscTipoImpressao> TipoImpressao;

    // Builds NF-e `codigo` as a new document appended to the engine's list (callers clear it
    // first) and generates its XML. `numero`: the NF-e number as text (no integer: 0). The engine
    // must be configured for model 55 (the transmission's ConfiguraFiscNFe).
    NotaFiscal& MontaNFe(TFiscNFe& motor, int codigo, const QString& numero);
    // The same into a bare tree (no XML): kits, rows, groups and the last item's cent correction.
    void Montar(int codigo, const QString& numero, TNFe& nfe);

    // Fiscal kits of the open NF-e `codigo` replaced by their components in one transaction
    // (committed in Gravar mode; the caller undoes it in SemGravar). True when any was expanded.
    bool ExplodeKitsFiscais(int codigo);

    // The last build was a return (FINALIDADE "3") whose items do not all name their origin item
    // and key: the transmission refuses it.
    bool FDevolSemRefItem = false;

    // The Bahia tax authority's CNPJ authorised to fetch the XML of NF-e issued in Bahia when the
    // settings row keeps none (VENDAS_PARAMETROS.CNPJ_AUTXML_BA).
    static const QString kCnpjAutXmlBahiaPadrao;
    // A rate kept as text or number read with either decimal mark; `padrao` when it is no number.
    static Currency LerAliquota(const QVariant& v, Currency padrao);

private:
    struct Contexto;
    void montarDoBanco(int codigo, const QString& numero, TNFe& nfe);
    TEdicaoNFe& editor(int codigo);
    void recarregarEditor();

    TDados& m_dados;
    TEdicaoNFe* m_editor = nullptr;
    std::unique_ptr<TDMEstoque> m_estoqueProprio;
    std::unique_ptr<TEdicaoNFe> m_editorProprio;
};
