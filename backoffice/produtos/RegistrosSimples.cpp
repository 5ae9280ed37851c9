/*
 * Keeps four small tables (groups, units, active principles and brands) through one class, where
 * m_tipo picks the table, texts, search columns and rights. Pesquisar lists rows, while a single
 * row editor, m_linha, holds the record being worked on: Novo or Editar opens it, and Gravar or
 * Cancelar ends the work. CarregarDireitos comes before those commands for every type but
 * principles, since they test m_direitos. Units differ from the rest because the user types their
 * code, while the others get a number from ChaveNova.
 */
#include "backoffice/produtos/RegistrosSimples.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QVector<TColunaPesquisa> Colunas(TTipoRegistro tipo)
{
    // Groups and brands search descriptions by part when the company does; units and principles
    // always from the start. Units' codes are abbreviations, searched from the start too.
    const bool unidade = tipo == TTipoRegistro::Unidade;
    const bool porParte = tipo == TTipoRegistro::Grupo || tipo == TTipoRegistro::Marca;
    // The code column has to stay at position 0, because Abrir selects it by that index and
    // SoDigitos tests for it.
    return {
        {unidade ? QStringLiteral("Sigla") : u("Código"),
         QStringLiteral("CODIGO"),
         unidade ? TTipoPesquisa::Inicio : TTipoPesquisa::Codigo,
         {}},
        {u("Descrição"), QStringLiteral("DESCRICAO"), porParte ? TTipoPesquisa::Parte : TTipoPesquisa::Inicio, {}},
    };
}

} // namespace

TRegistroSimples::TRegistroSimples(TDados& dados, TTipoRegistro tipo)
    : m_dados(dados), m_tipo(tipo), m_pesquisa(Colunas(tipo))
{
    TEditorRegistro::TDefinicao d;
    d.tabela = Tabela();
    m_linha = std::make_unique<TEditorRegistro>(dados, d);
    // Fills the defaults of a new row. The lambda captures this, which is sound because the editor
    // holding it is owned by this object.
    m_linha->NovoRegistro = [this](TEditorRegistro& r) {
        // Where the user types the code, the row gets none of the defaults below, ATIVO included.
        if (CodigoDigitado()) return;
        r.Define(QStringLiteral("CODIGO"), NovoCodigo());
        if (TemAtivo()) r.Define(QStringLiteral("ATIVO"), QStringLiteral("S"));
        if (m_tipo == TTipoRegistro::Grupo) {
            // A group belongs to a company: the code of the current company row is used, or
            // idEmpresa when that row gives no value.
            const QVariant empresa = m_dados.Empresa(QStringLiteral("CODIGO"));
            r.Define(QStringLiteral("EMPRESA"),
                     empresa.isValid() && !empresa.isNull() ? empresa : QVariant(m_dados.idEmpresa));
        }
    };
    // Principles have no rights of their own.
    if (m_tipo == TTipoRegistro::Principio) m_direitos = {true, true, true, true};
}

TRegistroSimples::~TRegistroSimples() = default;

QString TRegistroSimples::Caption() const
{
    switch (m_tipo) {
    case TTipoRegistro::Grupo:
        return QStringLiteral("Grupos");
    case TTipoRegistro::Unidade:
        return QStringLiteral("Unidade");
    case TTipoRegistro::Principio:
        return u("Cadastro de Princípios Ativo");
    case TTipoRegistro::Marca:
        // Brands leave the switch for the return after it, which gives the function a result on
        // every path. The three functions below do the same.
        break;
    }
    return QStringLiteral("Marcas");
}

// The name is pasted into the SQL text of Pesquisar, which is possible because it comes from these
// fixed literals and not from input.
QString TRegistroSimples::Tabela() const
{
    switch (m_tipo) {
    case TTipoRegistro::Grupo:
        return QStringLiteral("GRUPO");
    case TTipoRegistro::Unidade:
        return QStringLiteral("UNIDADE");
    case TTipoRegistro::Principio:
        return QStringLiteral("PRINCIPIO_ATIVO");
    case TTipoRegistro::Marca:
        break;
    }
    return QStringLiteral("MARCA");
}

// CarregarDireitos passes this name to TDireitosTela::Ler, so it is a lookup value and not text
// for the user.
QString TRegistroSimples::NomeForm() const
{
    switch (m_tipo) {
    case TTipoRegistro::Grupo:
        return QStringLiteral("frmGrupo");
    case TTipoRegistro::Unidade:
        return QStringLiteral("frmUnidade");
    case TTipoRegistro::Principio:
        return QStringLiteral("frmPrincipio");
    case TTipoRegistro::Marca:
        break;
    }
    return QStringLiteral("frmMarca");
}

QString TRegistroSimples::TituloListagem() const
{
    switch (m_tipo) {
    case TTipoRegistro::Grupo:
        return QStringLiteral("LISTAGEM DE GRUPOS");
    case TTipoRegistro::Unidade:
        return QStringLiteral("LISTAGEM DE UNIDADES");
    case TTipoRegistro::Principio:
        return u("LISTAGEM DE PRINCÍPIOS ATIVOS");
    case TTipoRegistro::Marca:
        break;
    }
    return QStringLiteral("LISTAGEM DE MARCAS");
}

void TRegistroSimples::CarregarDireitos()
{
    switch (m_tipo) {
    case TTipoRegistro::Principio:
        // Leaves in place the full rights given by the constructor.
        return;
    case TTipoRegistro::Grupo:
        m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnGrupo"), NomeForm());
        return;
    case TTipoRegistro::Marca:
        m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnMarca"), NomeForm());
        return;
    case TTipoRegistro::Unidade:
        // Units have no menu name of their own here: the rights read depend on what TDados::aMenu
        // holds at this moment, so it must be set before the call.
        m_direitos = TDireitosTela::Ler(m_dados, m_dados.aMenu, NomeForm());
        return;
    }
}

void TRegistroSimples::Abrir()
{
    // The company's setting for searching by part is read again at each opening, and the search
    // returns to the code column whatever was chosen before.
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    m_pesquisa.Escolher(0);
    m_pesquisa.Clicar(0);
}

bool TRegistroSimples::SoDigitos() const
{
    // True only while searching by a numeric code; a unit's abbreviation needs letters.
    return m_pesquisa.Coluna() == 0 && !CodigoDigitado();
}

const std::vector<TLinhaRegistro>& TRegistroSimples::Pesquisar(const QString& texto)
{
    // Cleared before the text is converted, so a code such as "12a" gives an empty list and not
    // the previous result.
    m_linhas.clear();
    QList<TCondicaoPesquisa> condicoes;
    try {
        if (const auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    } catch (const EConvertError&) {
        return m_linhas; // a code that is no number finds nothing
    }
    const TConsultaPesquisa q =
        TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, DESCRICAO FROM %1 /*where*/").arg(Tabela()), condicoes,
                               false, m_pesquisa.Ordem());
    try {
        QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
        while (r.next()) m_linhas.push_back({r.value(0).toString().trimmed(), r.value(1).toString().trimmed()});
    } catch (...) {
        IgnorarFalha(QStringLiteral("Produtos"), QStringLiteral("pesquisa de ") + Tabela());
        m_linhas.clear();
    }
    return m_linhas;
}

int TRegistroSimples::NovoCodigo()
{
    return ChaveNova(m_dados, Tabela());
}

bool TRegistroSimples::Novo()
{
    if (!m_direitos.incluir) return false;
    // An edit still open is cancelled first, so its unsaved values are lost.
    m_linha->Cancelar();
    return m_linha->Inserir();
}

bool TRegistroSimples::Editar(const QString& codigo)
{
    if (!m_direitos.alterar || codigo.trimmed().isEmpty()) return false;
    m_linha->Cancelar();
    // The key takes the type of the code: "KG " becomes the text "KG" for a unit, "12 " the number
    // 12 for a group. Text that is no number becomes 0.
    const QVariant chave = CodigoDigitado() ? QVariant(codigo.trimmed()) : QVariant(codigo.trimmed().toInt());
    // By now the earlier edit is already cancelled, even if the record is not found.
    if (!m_linha->Localizar({chave})) return false;
    m_linha->Editar();
    return true;
}

// Checks the fields in order and stops at the first one missing, with foco telling the window
// where to put the cursor. Nothing is written until all checks pass.
TRegistroSimples::TGravacao TRegistroSimples::Gravar()
{
    TGravacao g;
    TEditorRegistro& r = *m_linha;
    if (!r.EmEdicao()) return g;
    if (CodigoDigitado()) {
        const QString sigla = r.Texto(QStringLiteral("CODIGO")).toUpper();
        if (sigla.isEmpty()) {
            TDialogo::Avisar(Caption(), QStringLiteral("Digite a Sigla !"));
            g.foco = TCampo::Sigla;
            return g;
        }
        // Only a new unit takes the upper-case code, so "kg" is checked and stored as "KG". On an
        // edit the text serves just the empty test above, and the stored key is not rewritten.
        if (r.Inserindo()) {
            r.Define(QStringLiteral("CODIGO"), sigla);
            if (m_dados.Valor(QStringLiteral("SELECT 1 FROM UNIDADE WHERE CODIGO = ?"), {sigla}).isValid()) {
                TDialogo::Avisar(Caption(), u("Já existe unidade com a sigla %1!").arg(sigla));
                g.foco = TCampo::Sigla;
                return g;
            }
        }
    }
    if (r.Texto(QStringLiteral("DESCRICAO")).isEmpty()) {
        TDialogo::Avisar(Caption(), u("Digite o Descrição!"));
        g.foco = TCampo::Nome;
        return g;
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        // A typed code is posted as it stands. Numbered records go through PostarComChaveNova,
        // edits as well as new rows.
        if (CodigoDigitado())
            r.Postar();
        else
            PostarComChaveNova(m_dados, r, Tabela());
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("gravar ") + Tabela(), QString::fromUtf8(e.what()));
        TDialogo::Erro(Caption(), QString::fromUtf8(e.what()));
        return g;
    }
    // Read back after posting, so it holds the code the row was finally given.
    m_gravado = r.Texto(QStringLiteral("CODIGO"));
    // Reached only after the commit; the refusals and the failure path above return without
    // setting it.
    g.gravado = true;
    return g;
}

void TRegistroSimples::Cancelar()
{
    m_linha->Cancelar();
}

bool TRegistroSimples::ExcluirUnidade(const QString& codigo)
{
    // Only units are deleted through this method; other types are refused before any question is
    // asked.
    if (m_tipo != TTipoRegistro::Unidade || !m_direitos.excluir) return false;
    const QString sigla = codigo.trimmed();
    if (sigla.isEmpty()) return false;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Excluir o registro?"))) return false;
    try {
        TransacaoDados t(m_dados.Conexao());
        // Products hold their unit as text, so the count ignores case and outer blanks: a product
        // with " kg" blocks the deletion of "KG". Counting and deleting share one transaction.
        const int produtos =
            m_dados
                .Valor(QStringLiteral(
                           "SELECT COUNT(*) FROM PRODUTO WHERE UPPER(TRIM(UNIDADE)) = UPPER(CAST(? AS VARCHAR(11)))"),
                       {sigla})
                .toInt();
        if (produtos > 0) {
            TDialogo::Avisar(
                Caption(),
                u("A unidade %1 está em uso em %2 produto(s) e não pode ser excluída!").arg(sigla).arg(produtos));
            // Leaves without Confirma, and nothing has been written at this point.
            return false;
        }
        // Unlike the count, this compares the code without changing its case, so it must arrive as
        // stored.
        m_dados.Executa(QStringLiteral("DELETE FROM UNIDADE WHERE CODIGO = ?"), {sigla});
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("excluir unidade"), QString::fromUtf8(e.what()));
        TDialogo::Erro(Caption(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
