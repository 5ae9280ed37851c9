#pragma once
// The company register (EMPRESA, one row per company or store) as the company form edits it: the
// form's own row with the defaults of a new company, the save's checks and order, the basic records
// a saved company gets, the default taxes per taxation type, the look-ups by CNPJ and postcode, the
// accountant's e-mail, the PIX and payment-link status lines and the field rules of the form.
#include "backoffice/empresa/ConsultasWeb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class TConjuntoDados;
class TDados;

namespace empresa {

// The defaults of a new company row (every other column starts empty).
QVariantMap PadroesNovaEmpresa(const QDate& hoje);

// The activity types: caption -> stored value of EMPRESA.AUTOPECAS.
const QList<QPair<QString, QString>>& TiposAtividade();
// The PIX institutions of EMPRESA.API_PIX_BANCO ("0" to "15") with their captions.
const QList<QPair<QString, QString>>& InstituicoesPix();

// CNPJ_REPRESENTANTE's check: 14 characters, 1-12 digits or letters A-Z, 13-14 digits, not
// fourteen equal digits, both check digits right (letters count as their code minus 48).
bool CnpjAlfanumericoValido(const QString& texto);

// The code lists shown when a CST, CSOSN or IPI CST has the wrong length (lines joined by CR LF).
QString ListaCst();
QString ListaCsosn();
QString ListaIpi();
// The message for a typed code of the "Por Tipo de Tributação" page, empty when its length is
// right (or the text is empty): `coluna` is CST_DENTRO/CST_FORA, CSOSN_DENTRO/CSOSN_FORA or CSTIPI.
QString ConferirCodigoTributacao(const QString& coluna, const QString& texto);

// "Vinculação Pag. (CE)": the status line for the switch and the date on `hoje`.
QString StatusVinculacao(const QString& obrigatorio, const QDate& vigencia, const QDate& hoje);

// Text a CNPJ edit keeps of what was typed: digits and letters A-Z (in upper case with `maiusculas`).
QString FiltrarDocumento(const QString& texto, bool maiusculas);

class TCadastroEmpresa
{
public:
    // Name of the form's own dataset (EMPRESA with this form's new-row defaults).
    static const QString kConjunto;
    static const QString kConjuntoImpostos;

    explicit TCadastroEmpresa(TDados& dados);
    ~TCadastroEmpresa();

    TConjuntoDados& Linha() { return *m_linha; }
    // A new row in insert, its CODIGO the next of EMPRESA.CODIGO.
    void Novo();
    // The company's row in edit; false when there is none.
    bool Editar(int codigo);
    int Codigo() const;

    struct TResultado
    {
        bool gravado = false;
        QString mensagem; // the message to show when not saved
        QString coluna;   // the column whose field takes the focus (empty: none)
    };
    // The save, once the fields are written into the row: required fields in the form's order,
    // CPF/CNPJ and state registration by the validators, the software house's CNPJ as zeros when
    // empty, post and commit, the basic records, the program's company row reopened. Not saved:
    // the row keeps its state and what was typed. Database errors are raised.
    TResultado Gravar();
    // Drops the pending changes of the company row and of the default-tax row.
    void Cancelar();

    // The basic records of company `codigo` (unit, brand, group, seller, the default seller of the
    // settings rows): each statement by itself, a failing one logged and skipped; then a commit.
    void SemearBasicos(int codigo);

    // --- Default taxes per taxation type (PRODUTO_IMPOSTOS_PADRAO) ---------------------------------
    struct TImposto
    {
        int codigo = 0;
        QString sigla, descricao;
    };
    // The company's rows by code; when there are none, the four types are created first (their
    // codes the next free ones of the table) and committed.
    std::vector<TImposto> ImpostosPadrao();
    // The row being edited on the page (posted first when another is chosen).
    TConjuntoDados& Imposto() { return *m_imposto; }
    bool EditarImposto(int codigo);
    // Posts the default-tax row being edited, if any, and commits.
    void GravarImposto();

    // --- Look-ups ------------------------------------------------------------------------------------
    // By CNPJ (TServico<IConsultaCnpj>): a legal person's CNPJ is validated first (its message
    // raised); anyone else: "Não é possivel buscar informações de pessoas físicas!" raised. The
    // answer's fields go into the row, upper case, then ID_CIDADE from the city and UF.
    void BuscarCnpj(const QString& textoCnpj);
    // By postcode (TServico<IConsultaCep>): false when no address was found; else the first
    // address goes into the row. Errors of the service are raised.
    bool BuscarCep(const QString& cep);
    // Copies CIDADE, ID_UF and UF of city `codigo` into the row (CIDADE only while editing).
    void AplicarCidade(int codigo);
    // The accountant with that e-mail: its CNPJ, or nullopt when none is registered.
    std::optional<QString> CnpjDoContador(const QString& email);

    // --- Status lines -----------------------------------------------------------------------------
    struct TStatusPix
    {
        bool ok = false;
        QString texto;
    };
    // The PIX credentials of institution `banco` (TDmPix::ConfiguracaoValida).
    TStatusPix StatusPix(int banco);
    // The accountant's CNPJ found by the last e-mail looked up (empty when none).
    const QString& CnpjContador() const { return m_cnpjContador; }

    // --- Lists of the look-ups (stored value, caption) ------------------------------------------
    using TItens = QList<QPair<QString, QString>>;
    TItens Cidades();               // code, "NAME - UF"
    TItens Paises();                // code, name
    TItens ClassificacoesReforma(); // cClassTrib, "code - name"
    // The CST IBS/CBS description of a classification (empty when unknown).
    QString DescricaoCstReforma(const QString& cclasstrib);

    // "Não existe empresa" check of the first start: true when EMPRESA has a row.
    static bool ExisteEmpresa(TDados& dados);

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_linha;
    std::unique_ptr<TConjuntoDados> m_imposto;
    QString m_cnpjContador;
};

} // namespace empresa
