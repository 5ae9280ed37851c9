/*
 * Edits one carrier and its drivers through two linked data sets, and builds the searchable list
 * of carriers. Novo or Alterar opens the carrier row, the look-ups and the city choice fill it
 * while it is being edited, and Gravar checks, completes, posts and commits it. A driver needs a
 * saved carrier, so GravarMotorista saves an open carrier first and reopens it afterwards. The
 * list works apart from this: MontarConsulta joins company, tab and search text into a query, and
 * Localizar runs it and replaces the rows held in memory.
 */
#include "backoffice/transporte/Transportadoras.h"

#include "backoffice/transporte/PartesTransporte.h"
#include "backoffice/empresa/ConsultasWeb.h"
#include "common/base/FiscException.h"
#include "common/base/InscricaoEstadual.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/Dados.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace transporte {

namespace {

const QString kModulo = QStringLiteral("Transportadora");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString texto(const QVariant& v)
{
    // Null and blank both come out as an empty text, so callers need a single isEmpty test.
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// --- Registration ------------------------------------------------------------------------------------

const QString& TCadastroTransp::kFisica()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and does not depend on the order in which static objects are set up.
    static const QString s = u("FÍSICA");
    return s;
}

const QString& TCadastroTransp::kJuridica()
{
    static const QString s = u("JURÍDICA");
    return s;
}

const QStringList& TCadastroTransp::Estados()
{
    static const QStringList e{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return e;
}

QString TCadastroTransp::Mascara(const QString& pessoa)
{
    // The comparison is exact, so the person type has to arrive trimmed and in capitals; another
    // text gets no mask.
    if (pessoa == kFisica()) return QStringLiteral("###.###.###-##;1;");
    if (pessoa == kJuridica()) return QStringLiteral(">aa.aaa.aaa/aaaa-99;1;");
    return {};
}

// The driver set is built with a pointer to the carrier set. Members are initialised in the order
// the class declares them, so m_transp has to be declared before m_motorista.
TCadastroTransp::TCadastroTransp(TDados& dados)
    : m_dados(dados), m_transp(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryTransp"))),
      m_motorista(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryMotorista"), m_transp.get()))
{}

TCadastroTransp::~TCadastroTransp() = default;

QVariantMap TCadastroTransp::ValoresNovos()
{
    QVariantMap v;
    v.insert(QStringLiteral("CODIGO"), m_dados.Numerador(QStringLiteral("TRANSPORTADORA"), QStringLiteral("CODIGO"),
                                                         QStringLiteral("N"), QString(), QVariant()));
    v.insert(QStringLiteral("ATIVO"), QStringLiteral("S"));
    v.insert(QStringLiteral("EMPRESA"), m_dados.idEmpresa);
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT UF, ID_CIDADE, CIDADE FROM EMPRESA WHERE CODIGO = ?"),
                                  {m_dados.idEmpresa});
    // The company's own state and city serve as the starting address; without a company row these
    // three values are left out.
    if (q.next()) {
        v.insert(QStringLiteral("UF"), texto(q.value(0)));
        v.insert(QStringLiteral("COD_CIDADE"), q.value(1));
        v.insert(QStringLiteral("CIDADE"), texto(q.value(2)));
    }
    return v;
}

bool TCadastroTransp::Novo(const QVariantMap& valores)
{
    // The defaults are gathered before the insert is opened, so an exception while reading them
    // leaves no half-filled row behind.
    QVariantMap v = ValoresNovos();
    // A caller's value replaces the default under the same key, and names the set does not know
    // are dropped.
    for (auto it = valores.begin(); it != valores.end(); ++it)
        if (m_transp->Tem(it.key()) || m_transp->Colunas().contains(it.key().toUpper())) v.insert(it.key(), it.value());
    if (!m_transp->Inserir()) return false;
    for (auto it = v.begin(); it != v.end(); ++it) m_transp->Define(it.key(), it.value());
    return true;
}

bool TCadastroTransp::Alterar(int codigo)
{
    if (!m_transp->Localizar({codigo})) return false;
    m_transp->Editar();
    return true;
}

void TCadastroTransp::Cancelar()
{
    // The driver set depends on the carrier set, so its pending edit is dropped first.
    if (m_motorista->EmEdicao()) m_motorista->Cancelar();
    if (m_transp->EmEdicao()) m_transp->Cancelar();
}

bool TCadastroTransp::Gravar(QString* campo)
{
    return gravar(campo, true);
}

// ignorarSemEdicao settles the result when nothing is being edited: Gravar passes true and counts
// that as success, while GravarMotorista passes false and needs a carrier row to be present.
bool TCadastroTransp::gravar(QString* campo, bool ignorarSemEdicao)
{
    TConjuntoDados& t = *m_transp;
    if (campo) campo->clear();
    if (!t.EmEdicao()) return ignorarSemEdicao || t.TemLinha();
    // Shows the message, names the column to return to when the caller asked for it, and gives the
    // false that ends the save.
    const auto recusa = [&](const QString& mensagem, const char* coluna) {
        TDialogo::Mensagem(mensagem);
        if (campo) *campo = QString::fromLatin1(coluna);
        return false;
    };
    try {
        // The values follow the order of TDadosParte's fields. All are texts, so two swapped
        // entries would still compile and be checked under the wrong rule.
        const TDadosParte parte{t.Texto(QStringLiteral("PESSOA")),   t.Texto(QStringLiteral("CNPJ")),
                                t.Texto(QStringLiteral("NOME")),     t.Texto(QStringLiteral("IE")),
                                t.Texto(QStringLiteral("UF")),       t.Texto(QStringLiteral("ENDERECO")),
                                t.Texto(QStringLiteral("BAIRRO")),   t.Texto(QStringLiteral("CIDADE"))};
        if (const auto r = ConferirParte(parte)) {
            // The city is held by its code in this registry, so a refusal on "CIDADE" is reported
            // as "COD_CIDADE"; the other names pass unchanged.
            const QByteArray coluna = (r->campo == QLatin1String("CIDADE") ? QStringLiteral("COD_CIDADE") : r->campo).toLatin1();
            return recusa(r->mensagem, coluna.constData());
        }
        // The city's name as the city table writes it.
        const QString cidade = texto(m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CIDADE WHERE CODIGO = ?"),
                                                   {t.Inteiro(QStringLiteral("COD_CIDADE"))}));
        // When the code finds no description, the name already in the row stays.
        if (!cidade.isEmpty()) t.Define(QStringLiteral("CIDADE"), cidade.left(45));
        // Repeats the filling of ApelidoSaiu for a save that comes without that event.
        if (t.Texto(QStringLiteral("APELIDO")).isEmpty()) t.Define(QStringLiteral("APELIDO"), t.Texto(QStringLiteral("NOME")).left(40));
        t.Postar();
        m_dados.Commit();
        // Logged after the commit, so the entry stands for a carrier that was really stored.
        TLog::Info(kModulo, QStringLiteral("transportadora gravada"), QString::number(t.Inteiro(QStringLiteral("CODIGO"))));
        return true;
    } catch (const std::exception& e) {
        // campo stays empty here, which tells a failed write from a refused field. The edit is not
        // cancelled, so cancelling or trying again is left to the caller.
        TLog::Erro(kModulo, QStringLiteral("gravar transportadora"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

void TCadastroTransp::ApelidoSaiu()
{
    // Outside an edit there is no open row to write to, so leaving the field changes nothing.
    if (!m_transp->EmEdicao()) return;
    if (m_transp->Texto(QStringLiteral("APELIDO")).isEmpty())
        m_transp->Define(QStringLiteral("APELIDO"), m_transp->Texto(QStringLiteral("NOME")).left(40));
}

void TCadastroTransp::EscolherCidade(int codigo)
{
    if (!m_transp->EmEdicao()) return;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE WHERE CODIGO = ?"), {codigo});
    // Zero or a negative code is stored as null. The code is written before the city row is looked
    // at; without such a row, name and state stay as they were.
    m_transp->Define(QStringLiteral("COD_CIDADE"), codigo > 0 ? QVariant(codigo) : QVariant());
    if (!q.next()) return;
    m_transp->Define(QStringLiteral("CIDADE"), texto(q.value(0)).left(45));
    // A city row without a state must not blank the one already in the carrier.
    if (!texto(q.value(1)).isEmpty()) m_transp->Define(QStringLiteral("UF"), texto(q.value(1)).left(2));
}

std::vector<std::pair<int, QString>> TCadastroTransp::Cidades()
{
    // Each entry pairs the code with a label such as "CAMPINAS - SP"; the state tells apart cities
    // of the same name.
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)) + QStringLiteral(" - ") + texto(q.value(2)));
    return r;
}

namespace {

// A look-up's answer over the carrier being edited: what the answer leaves empty stays as typed.
void Aplicar(TConjuntoDados& t, const TEnderecoParte& e, int ibge)
{
    const auto def = [&](const char* coluna, const QString& valor) {
        if (!valor.isEmpty()) t.Define(QString::fromLatin1(coluna), valor);
    };
    def("NOME", e.nome);
    def("ENDERECO", e.endereco);
    def("NUMERO", e.numero);
    def("BAIRRO", e.bairro);
    def("CIDADE", e.cidade);
    def("UF", e.uf);
    def("CEP", e.cep);
    // Zero means that neither the city table nor the service gave a code, and the present
    // COD_CIDADE is kept.
    if (ibge > 0) t.Define(QStringLiteral("COD_CIDADE"), ibge);
}

} // namespace

bool TCadastroTransp::BuscarCep()
{
    TConjuntoDados& t = *m_transp;
    if (!t.EmEdicao()) return false;
    // 45 is the same width at which gravar and EscolherCidade cut CIDADE.
    const auto e = ConsultarCep(m_dados, t.Texto(QStringLiteral("CEP")), 45);
    if (!e) return false;
    // A name written otherwise than the city table's (accents): the service's own IBGE code.
    Aplicar(t, *e, e->ibge > 0 ? e->ibge : e->ibgeServico.toInt());
    return true;
}

bool TCadastroTransp::BuscarCnpj()
{
    TConjuntoDados& t = *m_transp;
    if (!t.EmEdicao()) return false;
    const auto e = ConsultarCnpj(m_dados, t.Texto(QStringLiteral("PESSOA")), t.Texto(QStringLiteral("CNPJ")), 45);
    if (!e) return false;
    // The city table's code goes first. With 0 there and "3550308" from the service, 3550308 is
    // written; an empty or non-numeric text converts to 0, which Aplicar ignores.
    Aplicar(t, *e, e->ibge > 0 ? e->ibge : e->ibgeServico.toInt());
    return true;
}

std::vector<TMotorista> TCadastroTransp::Motoristas()
{
    std::vector<TMotorista> r;
    const int codigo = m_transp->Inteiro(QStringLiteral("CODIGO"));
    // A carrier still being inserted already has a number from ValoresNovos but no stored row, so
    // it is given an empty list without a query.
    if (codigo <= 0 || m_transp->Inserindo()) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME, CNH, CPF, VALIDADE FROM TRANSPORTADORA_MOTORISTA "
                                                 "WHERE FK_TRANSPORTADORA = ? ORDER BY CODIGO"),
                                  {codigo});
    while (q.next()) {
        TMotorista m;
        m.codigo = q.value(0).toInt();
        m.nome = texto(q.value(1));
        m.cnh = texto(q.value(2));
        m.cpf = texto(q.value(3));
        // A null date arrives as an invalid QDate, which GravarMotorista turns back into null.
        m.validade = q.value(4).toDate();
        r.push_back(m);
    }
    return r;
}

bool TCadastroTransp::GravarMotorista(TMotorista& m)
{
    if (m.nome.trimmed().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Digite o Nome do Motorista!"));
        return false;
    }
    // The carrier goes first, with the checks of its own save.
    const bool editando = m_transp->EmEdicao();
    // A refused carrier stops the driver too; gravar has already shown the reason.
    if (editando && !gravar(nullptr, false)) return false;
    if (!m_transp->TemLinha()) return false;
    try {
        TConjuntoDados& d = *m_motorista;
        // A code of 0 inserts and a known code edits. A positive code that is no longer found also
        // inserts, so the driver is stored as a new one.
        if (m.codigo > 0 && d.Localizar({m.codigo}))
            d.Editar();
        else if (!d.Inserir())
            return false;
        d.Define(QStringLiteral("NOME"), m.nome.trimmed().toUpper().left(50));
        d.Define(QStringLiteral("CNH"), m.cnh.trimmed().toUpper().left(60));
        // Stored without punctuation: "123.456.789-09" becomes "12345678909".
        d.Define(QStringLiteral("CPF"), TDados::SoNumero(m.cpf).left(11));
        d.Define(QStringLiteral("VALIDADE"), m.validade.isValid() ? QVariant(m.validade) : QVariant());
        d.Postar();
        m_dados.Commit();
        // Read back after the post, so the caller's m carries the number of a newly inserted
        // driver.
        m.codigo = d.Inteiro(QStringLiteral("CODIGO"));
    } catch (const std::exception& e) {
        // Ends the driver's pending edit so that the next attempt starts from a closed set.
        if (m_motorista->EmEdicao()) m_motorista->Cancelar();
        TLog::Erro(kModulo, QStringLiteral("gravar motorista"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        // The carrier was committed by its own save before this point, so the failure costs the
        // driver alone; the carrier is reopened for the form.
        if (editando && m_transp->TemLinha()) m_transp->Editar();
        return false;
    }
    // The carrier stays open for the rest of the form's editing.
    if (editando) m_transp->Editar();
    return true;
}

void TCadastroTransp::ExcluirMotorista(int codigo)
{
    // An unknown code ends quietly. There is no catch here, so an exception from the deletion or
    // the commit reaches the caller.
    if (!m_motorista->Localizar({codigo})) return;
    m_motorista->Excluir();
    m_dados.Commit();
}

// --- List ------------------------------------------------------------------------------------------

QStringList TLinhaTransp::Colunas() const
{
    // The cells follow the order of Titulos; changing one without the other would put values under
    // the wrong headings. The ativo field is loaded but has no column.
    return {QString::number(codigo), nome, apelido, cnpj, ie, cidade, uf};
}

TListaTransp::TListaTransp(TDados& dados)
    : m_dados(dados), m_pesquisa({{u("Código"), QStringLiteral("CODIGO"), TTipoPesquisa::Codigo},
                                  {u("Nome/Razão"), QStringLiteral("NOME"), TTipoPesquisa::Parte},
                                  {QStringLiteral("Apelido/Fantasia"), QStringLiteral("APELIDO"), TTipoPesquisa::Parte},
                                  {QStringLiteral("CPF/CNPJ"), QStringLiteral("CNPJ"), TTipoPesquisa::Inicio},
                                  {QStringLiteral("RG/IE"), QStringLiteral("IE"), TTipoPesquisa::Inicio},
                                  {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), TTipoPesquisa::Parte},
                                  {QStringLiteral("UF"), QStringLiteral("UF"), TTipoPesquisa::Inicio}})
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
}

QStringList TListaTransp::Titulos()
{
    return {u("Código"), u("Nome/Razão"), QStringLiteral("Apelido/Fantasia"), QStringLiteral("CPF/CNPJ"),
            QStringLiteral("RG/IE"), QStringLiteral("Cidade"), QStringLiteral("UF")};
}

QStringList TListaTransp::Abas()
{
    // The position counts: MontarConsulta filters by aba 1 and 2, and Parametro prints the title
    // found at aba.
    return {QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativos")};
}

void TListaTransp::CarregarDireitos(const QString& menu, const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

TConsultaPesquisa TListaTransp::MontarConsulta(const QString& texto) const
{
    QList<TCondicaoPesquisa> condicoes;
    if (aba == 1) condicoes << TCondicaoPesquisa{QStringLiteral("ATIVO = ?"), {QStringLiteral("S")}};
    if (aba == 2) condicoes << TCondicaoPesquisa{QStringLiteral("ATIVO = ?"), {QStringLiteral("N")}};
    if (const auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    // The company's placeholder stands in the fixed part of the statement, and its value is handed
    // over apart from those of the conditions. Localizar reads the columns by position, so their
    // order here must match its indexes.
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NOME, APELIDO, CNPJ, IE, CIDADE, UF, ATIVO "
                                                 "FROM TRANSPORTADORA WHERE EMPRESA = ? /*where*/"),
                                  condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa});
}

void TListaTransp::Localizar(const QString& texto)
{
    const TConsultaPesquisa c = MontarConsulta(texto);
    // Rows are collected aside and moved in at the end, so an exception from the query leaves the
    // previous list whole.
    std::vector<TLinhaTransp> linhas;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaTransp l;
        l.codigo = q.value(0).toInt();
        // The parameter texto hides the function of that name, hence the namespace in front.
        l.nome = transporte::texto(q.value(1));
        l.apelido = transporte::texto(q.value(2));
        l.cnpj = transporte::texto(q.value(3));
        l.ie = transporte::texto(q.value(4));
        l.cidade = transporte::texto(q.value(5));
        l.uf = transporte::texto(q.value(6));
        l.ativo = transporte::texto(q.value(7));
        linhas.push_back(l);
    }
    m_linhas = std::move(linhas);
}

int TListaTransp::Posicao(int codigo) const
{
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].codigo == codigo) return int(i);
    // Not in the rows last loaded. A position found is good until the next Localizar replaces
    // them.
    return -1;
}

QString TListaTransp::Parametro(const QString& texto) const
{
    // value() gives an empty text for a tab out of range. With tab 1, the search "silva" and the
    // order "Cidade", the result is " | SITUAÇÃO:Ativos | FILTRO:silva | ORDENADO: Cidade".
    QString p = u(" | SITUAÇÃO:") + Abas().value(aba);
    if (!texto.trimmed().isEmpty()) p += QStringLiteral(" | FILTRO:") + texto.trimmed();
    p += QStringLiteral(" | ORDENADO: ") + m_pesquisa.Escolhida().titulo;
    return p;
}

} // namespace transporte
