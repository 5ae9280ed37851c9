#pragma once
// The registration of a person (customer, supplier, employee, card administrator, rural producer,
// technician, attendant, government body: the "S"/"N" flags of one PESSOA row) without its window,
// over the data module's person row ("qryPessoas"): the taxpayer type kept with the IE, the checks
// of a save in their order with their messages (through TDialogo), the contact log, the special
// sizes, the picture and the look-ups by CNPJ (empresa::IConsultaCnpj), by the tax authority's
// taxpayer register (ITaxpayerRegister, the NF-e data module's ConsultaIE) and by postcode
// (empresa::IConsultaCep).
//
// A new person's key is drawn from the sequence GEN_PESSOA_ID when it is posted (the code shown
// before is provisional); every post commits.
#include "common/dados/RegrasLinha.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDados;

namespace pessoas {

// The tax authority's taxpayer register as the form uses it: with the person row in edit, the
// answer fills its IE and tax regime; errors are the register's own to swallow.
class IConsultaCadastroSefaz
{
public:
    virtual ~IConsultaCadastroSefaz() = default;
    virtual void ConsultaIE(const QString& documento, const QString& uf, TConjuntoDados& pessoa) = 0;
};

struct TContatoPessoa
{
    int codigo = 0;
    QDateTime dataHora;
    QDate dataRetorno;
    QString titulo, motivo;
    int usuario = 0;
};

struct TTamanhoEspecial
{
    QString tamanho, cor, modelo, observacao;
};

class TCadastroPessoa
{
public:
    explicit TCadastroPessoa(TDados& dados);
    ~TCadastroPessoa();

    static const QString& kFisica();   // "FÍSICA"
    static const QString& kJuridica(); // "JURÍDICA"

    TConjuntoDados& Pessoa() { return *m_pessoa; }
    TDados& Dados() { return m_dados; }

    // A new person with the data layer's defaults; `fornecedor`: a supplier (FORN "S").
    bool Novo(bool fornecedor = false);
    // Person `codigo` into edit; false when it is gone.
    bool Alterar(int codigo);
    // Leaves without saving (an unsaved insert or edit is cancelled).
    void Cancelar();

    // The IE without blanks, parentheses, commas, hyphens, full stops and slashes.
    static QString IELimpa(const QString& ie);
    // Keeps ISENTO with the IE: an IE gives "0"; no IE on a contributor ("0") gives "2".
    void CorrigeIE();
    // Leaving "Apelido" blank copies the name.
    void ApelidoSaiu();
    // The chosen city: CODMUN and MUNICIPIO (and UF) from CIDADE.
    void EscolherCidade(int codigo);

    // The save of the form's "F5 | Salvar": the checks in order, then the post and the commit.
    // True when saved; on a refusal nothing is written, the row stays in edit and `campo` (when
    // given) names the column to put the cursor on.
    bool Gravar(QString* campo = nullptr);

    // --- Contacts ("Contatos") -----------------------------------------------------------------
    // The contact log of the person, newest first.
    std::vector<TContatoPessoa> Contatos();
    // Stores a new contact (the person is stored first when it is new or being edited): key from
    // GEN_PESSOA_CONTATO_ID, now, the user and the company. Answers its code.
    int AdicionarContato(const QString& titulo, const QString& descricao, const QDate& retorno);
    void AlterarContato(int codigo, const QString& titulo, const QString& descricao, const QDate& retorno);
    void ExcluirContato(int codigo);

    // --- Special sizes ("Especial") ------------------------------------------------------------
    static const QStringList& Tamanhos();
    static const QStringList& Cores();
    static const QStringList& Modelos();
    std::vector<TTamanhoEspecial> TamanhosEspeciais();
    // Stores (or replaces) the size of the person (stored first when new or being edited).
    void GravarTamanho(const TTamanhoEspecial& t);
    // Asks "Exclusão de Registro?" and the supervisor (`autorizar`); true when deleted.
    bool ExcluirTamanho(const QString& tamanho, const std::function<bool()>& autorizar);

    // --- Picture --------------------------------------------------------------------------------
    // A JPEG file read into FOTO (as a bitmap); false when it cannot be read.
    bool CarregarFoto(const QString& arquivo);
    void LimparFoto();
    QByteArray Foto() const;

    // --- Look-ups -------------------------------------------------------------------------------
    // By CNPJ: a legal person's CNPJ validated, the service asked, the row filled, then the
    // taxpayer register and the postcode. Messages through TDialogo; false when nothing was filled.
    bool BuscarCnpj();
    // By postcode: false when no address came (the message shown) or the look-up failed.
    bool BuscarCep();
    // The taxpayer register used by the CNPJ look-up (none: the installed
    // TServico<IConsultaCadastroSefaz>, else it is skipped).
    void DefinirConsultaSefaz(IConsultaCadastroSefaz* c) { m_sefaz = c; }

    // The cities of the city field: code and "DESCRICAO - UF", by description.
    std::vector<std::pair<int, QString>> Cidades();
    // The price tables offered (0 "Não usa Tab. preço", then the active ones).
    std::vector<std::pair<int, QString>> TabelasPreco();

private:
    bool gravarPessoaSeEditando();
    bool recusar(QString* campo, const QString& coluna);

    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_pessoa;
    IConsultaCadastroSefaz* m_sefaz = nullptr;
};

} // namespace pessoas
