/*
 * Keeps one PESSOA row in a TEditorRegistro and has every step work on that row: Abrir puts it in
 * edit or insert, BuscarCep, SairApelido and EscolherCidade fill columns, and Salvar or Descartar
 * ends the edit. Nothing reaches the database until Salvar posts the row. The steps that change
 * the row first ask EmEdicao and do nothing when no edit is open, so Abrir has to come first.
 * Texts are cut to fixed lengths before they are put in the row.
 */
#include "pos/clientes/CadPessoaRapido.h"

#include "backoffice/empresa/ConsultasWeb.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/base/ServicoDialogo.h"

#include <QDate>
#include <QSqlQuery>

namespace clientes {

namespace {
const QString kModulo = QStringLiteral("Clientes");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TCadPessoaRapido::TCadPessoaRapido(TDados& dados)
    : m_dados(dados), m_pessoa(std::make_unique<TEditorRegistro>(dados, TEditorRegistro::TDefinicao{QStringLiteral("PESSOA")}))
{}

TCadPessoaRapido::~TCadPessoaRapido() = default;

// Defaults are written only on the insert path. An existing row returns early, so reopening a
// person never resets its flags, limit or registration date.
void TCadPessoaRapido::Abrir(int codigo)
{
    // Zero and negative codes skip the lookup and go straight to a new row, as does a code that
    // Localizar does not find.
    if (codigo > 0 && m_pessoa->Localizar({codigo})) {
        m_pessoa->Editar();
        return;
    }
    m_pessoa->Inserir();
    TEditorRegistro& p = *m_pessoa;
    // Uses the session's company id when it is positive, otherwise the CODIGO of the company
    // record.
    const int empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    p.Define(QStringLiteral("TIPO"), u("FÍSICA"));
    p.Define(QStringLiteral("CNPJ"), QStringLiteral("000.000.000-00"));
    p.Define(QStringLiteral("IE"), QString());
    p.Define(QStringLiteral("EMPRESA"), empresa);
    // The code shown; the one written is drawn again when the row is saved.
    p.Define(QStringLiteral("CODIGO"), m_dados.Numerador(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"),
                                                         QStringLiteral("N"), QString(), QVariant()));
    for (const char* c : {"ATIVO", "CLI"}) p.Define(QString::fromLatin1(c), QStringLiteral("S"));
    for (const char* c : {"FORN", "FAB", "FUN", "ADM", "CCF", "SPC", "TRAN", "FATURA", "CHEQUE"})
        p.Define(QString::fromLatin1(c), QStringLiteral("N"));
    p.Define(QStringLiteral("LIMITE"), 0);
    p.Define(QStringLiteral("SALARIO"), 0);
    p.Define(QStringLiteral("ISENTO"), QStringLiteral("2"));
    // State and city start as the company's own, so a local customer needs no city chosen.
    // BuscarCep or EscolherCidade replaces them later.
    p.Define(QStringLiteral("UF"), m_dados.Empresa(QStringLiteral("UF")).toString().trimmed());
    p.Define(QStringLiteral("CODMUN"), m_dados.Empresa(QStringLiteral("ID_CIDADE")));
    p.Define(QStringLiteral("MUNICIPIO"), m_dados.Empresa(QStringLiteral("CIDADE")).toString().trimmed().left(35));
    p.Define(QStringLiteral("DT_CADASTRO"), QDate::currentDate());
}

// Reads the postcode from the row, not from a window, so the caller must have written it there
// first. An exception, from the service or from the city lookup, becomes a message and false and
// does not reach the caller.
bool TCadPessoaRapido::BuscarCep()
{
    TEditorRegistro& p = *m_pessoa;
    if (!p.EmEdicao()) return false;
    try {
        const std::vector<empresa::TEnderecoCep> r =
            TServico<empresa::IConsultaCep>::Atual().BuscarPorCEP(p.Texto(QStringLiteral("CEP")));
        if (r.empty()) {
            TDialogo::Mensagem(u("Nenhum Endereço encontrado"));
            return false;
        }
        // Only the first address is used when the service returns several.
        const empresa::TEnderecoCep& e = r.front();
        const QString cidade = e.cidade.trimmed().toUpper();
        const QString uf = e.uf.trimmed().toUpper();
        // Trimming after the join removes the space left when one part is empty: an empty type and
        // "Brasil" give " Brasil", stored as "BRASIL".
        p.Define(QStringLiteral("ENDERECO"), (e.tipoLogradouro + QLatin1Char(' ') + e.logradouro).trimmed().toUpper().left(50));
        p.Define(QStringLiteral("BAIRRO"), e.bairro.trimmed().toUpper().left(35));
        p.Define(QStringLiteral("COMPLEMENTO"), e.complemento.trimmed().toUpper().left(40));
        p.Define(QStringLiteral("MUNICIPIO"), cidade.left(35));
        p.Define(QStringLiteral("UF"), uf.left(2));
        // The city's code as the local table knows it: 0 when the city is not there.
        p.Define(QStringLiteral("CODMUN"), m_dados.BuscaCodigoIbge(cidade, uf));
        return true;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

// Fills only an empty FANTASIA, so a nickname already given stays. The name is cut to 50 here,
// shorter than the 100 characters the window accepts for it.
void TCadPessoaRapido::SairApelido()
{
    TEditorRegistro& p = *m_pessoa;
    if (p.EmEdicao() && p.Texto(QStringLiteral("FANTASIA")).isEmpty())
        p.Define(QStringLiteral("FANTASIA"), p.Texto(QStringLiteral("RAZAO")).left(50));
}

// The code is written first; when CIDADE has no such row, or its name is null, MUNICIPIO keeps its
// earlier text.
void TCadPessoaRapido::EscolherCidade(int codigo)
{
    TEditorRegistro& p = *m_pessoa;
    if (!p.EmEdicao()) return;
    p.Define(QStringLiteral("CODMUN"), codigo);
    const QVariant nome = m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CIDADE WHERE CODIGO = ?"), {codigo});
    if (nome.isValid() && !nome.isNull()) p.Define(QStringLiteral("MUNICIPIO"), nome.toString().trimmed().left(35));
}

// Runs the duplicate-name question, then the required fields, then the normalising of digits, and
// opens the transaction only after all of them, so no dialog waits inside it. Database exceptions
// are left to the caller.
bool TCadPessoaRapido::Salvar()
{
    TEditorRegistro& p = *m_pessoa;
    if (!p.EmEdicao()) return true;
    const QString nome = p.Texto(QStringLiteral("RAZAO"));
    // The row's own code is excluded, so saving an existing person again does not report it as its
    // own duplicate. An empty name skips the question and is caught by the required fields below.
    if (!nome.isEmpty() &&
        m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM PESSOA WHERE RAZAO = ? AND CODIGO <> ?"),
                      {nome, p.Inteiro(QStringLiteral("CODIGO"))})
            .isValid() &&
        !TDialogo::Confirmar(u("Confirmação"), u("Já existe pessoa cadastrada com este NOME!\nDeseja Continuar?")))
        return false;
    // The order of this list is the order of the messages: the first empty column stops the save,
    // so the user is told about one field at a time.
    const std::pair<const char*, const char*> exigidos[] = {
        {"RAZAO", "Digite o NOME!"},       {"ENDERECO", "Digite o ENDEREÇO!"},   {"NUMERO", "Digite o NÚMERO!"},
        {"BAIRRO", "Digite o BAIRRO!"},    {"MUNICIPIO", "Digite o MUNICIPIO!"}, {"CEP", "Digite o CEP!"},
        {"UF", "Digite o UF!"}};
    for (const auto& [coluna, mensagem] : exigidos)
        if (p.Texto(QString::fromLatin1(coluna)).isEmpty()) {
            TDialogo::Mensagem(u(mensagem));
            return false;
        }
    // The mobile and the postcode are stored as their digits.
    p.Define(QStringLiteral("CELULAR1"), SemMascara(p.TextoCru(QStringLiteral("CELULAR1"))).left(14));
    // For example "12345-678" becomes "12345678", which exactly fills the 8 characters.
    p.Define(QStringLiteral("CEP"), SemMascara(p.Texto(QStringLiteral("CEP"))).left(8));
    // Read once before posting, because the log line after the commit still has to know whether
    // this was an insert.
    const bool novo = p.Inserindo();
    TransacaoDados t(m_dados.Conexao());
    if (novo) {
        // Replaces the number Abrir put in the row for display. REFERENCIA is then copied from
        // CODIGO, so this order matters.
        p.Define(QStringLiteral("CODIGO"), ChaveNova(m_dados, QStringLiteral("PESSOA")));
        p.Define(QStringLiteral("REFERENCIA"), p.Campo(QStringLiteral("CODIGO")));
        // The callback keeps REFERENCIA equal to the code when posting settles on another one: if
        // 120 gives way to 121, REFERENCIA becomes 121 too.
        PostarComChaveNova(m_dados, p, QStringLiteral("PESSOA"),
                           [&p](int, int novoCodigo) { p.Define(QStringLiteral("REFERENCIA"), novoCodigo); });
    } else {
        p.Postar();
    }
    // Reached only when the post did not throw; an exception skips the confirmation, the commit
    // and the log entry.
    t.Confirma();
    m_dados.Commit();
    TLog::Info(kModulo, novo ? QStringLiteral("cadastro rapido incluido") : QStringLiteral("cadastro rapido alterado"),
               QString::number(p.Inteiro(QStringLiteral("CODIGO"))));
    return true;
}

// Does nothing when no edit is pending, so it may be called at any time.
void TCadPessoaRapido::Descartar()
{
    if (m_pessoa->EmEdicao()) m_pessoa->Cancelar();
}

std::vector<std::pair<int, QString>> TCadPessoaRapido::Cidades()
{
    std::vector<std::pair<int, QString>> r;
    // The state is part of the label so that cities of the same name can be told apart in a list,
    // as in "BOM JESUS - PI" and "BOM JESUS - RS".
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
    while (q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed() + QStringLiteral(" - ") +
                                               q.value(2).toString().trimmed());
    return r;
}

const QStringList& TCadPessoaRapido::UFs()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList l{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return l;
}

// Keeps digits in their order and drops everything else: "(99)9 9999-9999" gives "99999999999", 11
// characters. It serves the postcode as well as the mobile, and empty text gives an empty string.
QString TCadPessoaRapido::SemMascara(const QString& celular)
{
    QString r;
    for (const QChar c : celular)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace clientes
