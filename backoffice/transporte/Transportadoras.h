#pragma once
// Carriers (TRANSPORTADORA: transport companies and self-employed drivers named in NF-e, CT-e and
// MDF-e) and their drivers (TRANSPORTADORA_MOTORISTA), without windows.
//
// TCadastroTransp edits one carrier over the data module's carrier row ("qryTransp", which takes
// the highest code + 1 again when a new row is first written and commits every post) and its
// drivers ("qryMotorista"). A save checks, in order, the person type, the document and the name,
// the CPF or CNPJ (the all-zero numbers pass) and, for a company with an IE, the state registration
// of the carrier's state, then the address; messages go through TDialogo. The postcode and CNPJ
// look-ups use the named services empresa::IConsultaCep and empresa::IConsultaCnpj, whose addresses
// and keys are settings.
//
// TListaTransp lists the company's carriers by status tab ("Todos", "Ativos", "Inativos") and by the
// chosen column (TPesquisaLista: every typed value bound).
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"
#include "common/dados/RegrasLinha.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <utility>
#include <vector>

class TDados;

namespace transporte {

struct TMotorista
{
    int codigo = 0; // 0: a new driver
    QString nome, cnh, cpf;
    QDate validade;
};

class TCadastroTransp
{
public:
    explicit TCadastroTransp(TDados& dados);
    ~TCadastroTransp();

    static const QString& kFisica();   // "FÍSICA"
    static const QString& kJuridica(); // "JURÍDICA"
    // The 27 state abbreviations, AC to TO.
    static const QStringList& Estados();
    // The CPF/CNPJ box's edit mask for a person type: "###.###.###-##;1;" for "FÍSICA",
    // ">aa.aaa.aaa/aaaa-99;1;" for "JURÍDICA" (letters allowed: alphanumeric CNPJ), else none.
    static QString Mascara(const QString& pessoa);

    TConjuntoDados& Transp() { return *m_transp; }
    TConjuntoDados& Motorista() { return *m_motorista; }
    TDados& Dados() { return m_dados; }

    // The starting values of a new carrier: the next code, active, the company in use, its state,
    // city code and city name.
    QVariantMap ValoresNovos();
    // A new carrier with those values, `valores` (a caller's, such as the NF-e form's) over them.
    bool Novo(const QVariantMap& valores = {});
    // Carrier `codigo` into edit; false when it is gone.
    bool Alterar(int codigo);
    // Leaves without saving (pending changes dropped).
    void Cancelar();

    // "F5 | Salvar": true when saved (or nothing was being edited); on a refusal nothing is
    // written, the row stays in edit and `campo` names the column to put the cursor on.
    bool Gravar(QString* campo = nullptr);

    // Leaving "Apelido" empty copies the name.
    void ApelidoSaiu();
    // The chosen city (a CIDADE code): COD_CIDADE, CIDADE and UF.
    void EscolherCidade(int codigo);
    // The cities of the drop-down: code and "NAME - UF", by name.
    std::vector<std::pair<int, QString>> Cidades();

    // "Pesquisar CEP": false when no address came (the message shown) or the look-up failed.
    bool BuscarCep();
    // "Pesquisar CNPJ": only for "JURÍDICA" with a valid CNPJ; false after the message otherwise.
    bool BuscarCnpj();

    // --- Drivers -----------------------------------------------------------------------------
    std::vector<TMotorista> Motoristas();
    // Stores the driver (the carrier is saved first, with its checks, when it is being edited or
    // is new); committed. False when the carrier could not be saved or the driver has no name.
    bool GravarMotorista(TMotorista& m);
    void ExcluirMotorista(int codigo);

private:
    bool gravar(QString* campo, bool ignorarSemEdicao);

    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_transp;
    std::unique_ptr<TConjuntoDados> m_motorista;
};

struct TLinhaTransp
{
    int codigo = 0;
    QString nome, apelido, cnpj, ie, cidade, uf, ativo;
    QStringList Colunas() const;
};

class TListaTransp
{
public:
    explicit TListaTransp(TDados& dados);

    // Grid titles: "Código", "Nome/Razão", "Apelido/Fantasia", "CPF/CNPJ", "RG/IE", "Cidade", "UF".
    static QStringList Titulos();
    static QStringList Abas(); // "Todos", "Ativos", "Inativos"

    // The rights on the screen opened by `menu` (TDados::aMenu set to it).
    void CarregarDireitos(const QString& menu, const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    int aba = 0;
    // The statement of a search for `texto` on the chosen column and the tab.
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    // Runs it; a text that does not fit the column (letters for the code) raises EConvertError.
    void Localizar(const QString& texto);
    const std::vector<TLinhaTransp>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    // The listing's "PARAMETRO": " | SITUAÇÃO:" + tab, " | FILTRO:" + text when there is one,
    // " | ORDENADO: " + the sort column's title.
    QString Parametro(const QString& texto) const;

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::vector<TLinhaTransp> m_linhas;
};

} // namespace transporte
