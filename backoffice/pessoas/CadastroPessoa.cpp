/*
 * Edits one PESSOA row through the dataset m_pessoa: Novo or Alterar opens it, the field helpers
 * and web lookups change it in memory, and Gravar checks and stores it or Cancelar drops the
 * changes. Contacts and special sizes live in their own tables under the person's CODIGO, so
 * adding one first stores a person still being edited. Those writes commit at once and are not
 * undone by Cancelar. Gravar and the lookups turn exceptions into a dialog and a false result; the
 * contact and size methods have no catch of their own.
 */
#include "backoffice/pessoas/CadastroPessoa.h"

#include "backoffice/empresa/ConsultasWeb.h"
#include "common/base/FiscException.h"
#include "common/base/InscricaoEstadual.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Validadores.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>

namespace pessoas {

namespace {

const QString kModulo = QStringLiteral("Pessoas");

// The accented literals are UTF-8 bytes and must be decoded as such, or the texts compared and
// stored would change.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

void aviso(const QString& texto, const QString& titulo = QStringLiteral("Mensagem do Sistema !"))
{
    TDialogo::Avisar(titulo, texto);
}

bool confirmar(const QString& texto)
{
    return TDialogo::Confirmar(u("Confirmação"), texto);
}

} // namespace

// The accented text itself is the value kept in TIPO and compared by Gravar and BuscarCnpj, so
// changing its spelling would make stored rows match neither person type.
const QString& TCadastroPessoa::kFisica()
{
    static const QString s = u("FÍSICA");
    return s;
}

const QString& TCadastroPessoa::kJuridica()
{
    static const QString s = u("JURÍDICA");
    return s;
}

TCadastroPessoa::TCadastroPessoa(TDados& dados)
    : m_dados(dados), m_pessoa(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryPessoas")))
{}

TCadastroPessoa::~TCadastroPessoa() = default;

// The defaults are set only once the insertion has opened. With `fornecedor` false, FORN and CLI
// stay as the dataset's insertion left them.
bool TCadastroPessoa::Novo(bool fornecedor)
{
    if (!m_pessoa->Inserir()) return false;
    TConjuntoDados& p = *m_pessoa;
    p.Define(QStringLiteral("TIPO"), kFisica());
    for (const char* f : {"TECNICO", "ATENDENTE"}) p.Define(QString::fromLatin1(f), QStringLiteral("N"));
    p.Define(QStringLiteral("REGIME_TRIBUTARIO"), QStringLiteral("SIMPLES"));
    if (fornecedor) {
        p.Define(QStringLiteral("FORN"), QStringLiteral("S"));
        p.Define(QStringLiteral("CLI"), QStringLiteral("N"));
    }
    return true;
}

// A code that is not found returns false before editing starts, so the caller must not go on to
// change fields.
bool TCadastroPessoa::Alterar(int codigo)
{
    if (!m_pessoa->Localizar({codigo})) return false;
    m_pessoa->Editar();
    return true;
}

void TCadastroPessoa::Cancelar()
{
    if (m_pessoa->EmEdicao()) m_pessoa->Cancelar();
}

// Drops spaces, parentheses, commas, hyphens, dots and slashes and keeps letters and digits:
// "12.345/67-8" becomes "12345678", while a typed "ISENTO" stays and counts as a filled IE.
// BuscarCnpj also uses it to strip the CNPJ.
QString TCadastroPessoa::IELimpa(const QString& ie)
{
    QString r = ie;
    r.remove(QRegularExpression(QStringLiteral("[\\s(),\\-./]")));
    return r;
}

// Keeps ISENTO in line with the first check of Gravar. A filled IE forces "0" (contributor); an
// emptied one turns "0" into "2", and other values stay as chosen. The IE field itself is not
// rewritten, and one made only of punctuation counts as empty.
void TCadastroPessoa::CorrigeIE()
{
    TConjuntoDados& p = *m_pessoa;
    if (!p.EmEdicao()) return;
    const QString ie = IELimpa(p.Texto(QStringLiteral("IE")));
    if (!ie.isEmpty())
        p.Define(QStringLiteral("ISENTO"), QStringLiteral("0"));
    else if (p.Texto(QStringLiteral("ISENTO")) == QLatin1String("0"))
        p.Define(QStringLiteral("ISENTO"), QStringLiteral("2"));
}

// Copies the name only into an empty FANTASIA, so a nickname already typed is kept.
void TCadastroPessoa::ApelidoSaiu()
{
    TConjuntoDados& p = *m_pessoa;
    if (p.EmEdicao() && p.Texto(QStringLiteral("FANTASIA")).isEmpty())
        p.Define(QStringLiteral("FANTASIA"), p.Campo(QStringLiteral("RAZAO")));
}

// An unknown code changes nothing, so CODMUN, MUNICIPIO and UF do not end up describing different
// cities.
void TCadastroPessoa::EscolherCidade(int codigo)
{
    TConjuntoDados& p = *m_pessoa;
    if (!p.EmEdicao()) return;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE WHERE CODIGO = ?"), {codigo});
    if (!q.next()) return;
    p.Define(QStringLiteral("CODMUN"), codigo);
    p.Define(QStringLiteral("MUNICIPIO"), q.value(0).toString().trimmed().left(35));
    // A city without a UF in the table leaves the person's current UF in place.
    if (!q.value(1).toString().trimmed().isEmpty()) p.Define(QStringLiteral("UF"), q.value(1).toString().trimmed());
}

// Gives false every time, so a check can name the column at fault and refuse in a single return.
// `campo` may be null when the caller does not need the column.
bool TCadastroPessoa::recusar(QString* campo, const QString& coluna)
{
    if (campo) *campo = coluna;
    return false;
}

// The checks run in order and the first refusal ends the call, with `campo` naming the column to
// correct. With no edit open it returns true and writes nothing, so true does not by itself mean
// that a row was stored. The order matters to the user: questions about duplicates come before the
// required fields.
bool TCadastroPessoa::Gravar(QString* campo)
{
    TConjuntoDados& p = *m_pessoa;
    if (campo) campo->clear();
    if (!p.EmEdicao()) return true;
    const auto falha = [&](const QString& texto, const QString& coluna) {
        TDialogo::Mensagem(texto);
        return recusar(campo, coluna);
    };
    try {
        // 1. The IE against the taxpayer type.
        const QString ie = IELimpa(p.Texto(QStringLiteral("IE")));
        const QString isento = p.Texto(QStringLiteral("ISENTO"));
        if (isento == QLatin1String("0") && ie.isEmpty())
            return falha(u("Para cadastro marcado como CONTRIBUINTE, a Inscrição Estadual é obrigatória."),
                         QStringLiteral("IE"));
        // With the test above, "0" and a filled IE must go together. An empty ISENTO with an empty
        // IE passes both and is caught only among the required fields.
        if (isento != QLatin1String("0") && !ie.isEmpty())
            return falha(u("Para cadastro ISENTO ou NÃO CONTRIBUINTE, o campo Inscrição Estadual deve ficar vazio.") +
                             QStringLiteral("\n") + u("Apague a IE ou mude o tipo para Contribuinte."),
                         QStringLiteral("IE"));

        const int codigo = p.Inteiro(QStringLiteral("CODIGO"));
        // An unsaved row searches with -1, so its own CODIGO cannot exclude a stored person who
        // has that same number from the duplicate searches.
        const QVariant codigoAtual = p.Inserindo() ? QVariant(-1) : QVariant(codigo);
        // 3. The same name in another row (of any company).
        const QString razao = p.TextoCru(QStringLiteral("RAZAO"));
        // The conditions go from cheap to intrusive: the query runs only for a name that is not
        // blank, and the question appears only when another row was found. Answering yes lets the
        // duplicate name through.
        if (!razao.trimmed().isEmpty() &&
            m_dados.Valor(QStringLiteral("SELECT FIRST 1 1 FROM PESSOA WHERE RAZAO = ? AND CODIGO <> ?"), {razao, codigoAtual})
                .isValid() &&
            !confirmar(u("Já existe pessoa cadastrada com este NOME!") + QStringLiteral("\n") +
                       QStringLiteral("Deseja Continuar?")))
            return recusar(campo, QStringLiteral("RAZAO"));

        // 4. The same CPF/CNPJ (as typed, punctuation included), unless empty or all zeros.
        const QString documento = p.Texto(QStringLiteral("CNPJ"));
        const bool zeros = documento == QLatin1String("000.000.000-00") || documento == QLatin1String("00.000.000/0000-00");
        // Letters count as well as digits, so a document made of letters alone is not taken for an
        // empty one. The validators' test below uses the same rule.
        if (!TDados::SoNumero(documento).isEmpty() || documento.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) {
            if (!zeros) {
                QSqlQuery q = m_dados.Executa(
                    QStringLiteral("SELECT FIRST 1 RAZAO FROM PESSOA WHERE CNPJ = ? AND CODIGO <> ?"), {documento, codigoAtual});
                if (q.next()) {
                    const QString outro = q.value(0).toString().trimmed();
                    // With BLOQUEAR_CPF at "S" in the company's settings the duplicate is refused
                    // outright; with any other value the user decides.
                    if (m_dados.Empresa(QStringLiteral("BLOQUEAR_CPF")).toString().trimmed() == QLatin1String("S"))
                        return falha(u("Já existe pessoa cadastrada com este CPF/CNPJ: ") + QStringLiteral("\n") + outro,
                                     QStringLiteral("CNPJ"));
                    if (!confirmar(u("Já existe pessoa cadastrada com este CPF/CNPJ!") + QStringLiteral("\n") +
                                   QStringLiteral("Deseja Continuar?")))
                        return recusar(campo, QStringLiteral("CNPJ"));
                }
            }
        }

        // 5. The person type.
        const QString tipo = p.Texto(QStringLiteral("TIPO"));
        // Must come before the validators, which choose between CNPJ and CPF by this value.
        if (tipo.isEmpty()) {
            aviso(QStringLiteral("Digite o Tipo de Pessoa!"));
            return recusar(campo, QStringLiteral("TIPO"));
        }
        // 6. The document validators (an empty document passes).
        const bool semDocumento = TDados::SoNumero(documento).isEmpty() &&
                                  !documento.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        QString erro;
        // For a legal person the document is checked as a CNPJ and the IE against the rules of the
        // UF, except an IE typed as "0". For a natural person only the CPF is checked. The
        // all-zeros mask of each type skips its document validator.
        if (tipo == kJuridica()) {
            if (documento != QLatin1String("00.000.000/0000-00") && !semDocumento &&
                !Validadores::ValidarCNPJ(documento, &erro))
                return falha(erro, QStringLiteral("CNPJ"));
            const QString ieTexto = p.Texto(QStringLiteral("IE"));
            if (ieTexto != QLatin1String("0") && !ie.isEmpty()) {
                const QString motivo = FiscDFeUtil::ValidarIEMensagem(ieTexto, p.Texto(QStringLiteral("UF")));
                if (!motivo.isEmpty()) return falha(motivo, QStringLiteral("IE"));
            }
        } else if (tipo == kFisica()) {
            if (documento != QLatin1String("000.000.000-00") && !semDocumento && !Validadores::ValidarCPF(documento, &erro))
                return falha(erro, QStringLiteral("CNPJ"));
        }

        // 7. Required fields.
        const auto exigir = [&](const QString& coluna, const QString& texto) {
            // Gives true when the column is filled; otherwise it warns, names the column and gives
            // false, which the caller must return at once to keep the later warnings from piling
            // up.
            if (!p.Texto(coluna).isEmpty()) return true;
            aviso(texto, QStringLiteral("Mensagem "));
            return recusar(campo, coluna);
        };
        if (!exigir(QStringLiteral("RAZAO"), u("Informe o Nome/ Razão Social"))) return false;
        // An unknown CODMUN and a city with a blank DESCRICAO both give an empty text and are
        // refused. This is where a code of 0, left by a lookup that found no number, is stopped
        // unless CIDADE has a row 0.
        if (!m_dados.Valor(QStringLiteral("SELECT DESCRICAO FROM CIDADE WHERE CODIGO = ?"), {p.Inteiro(QStringLiteral("CODMUN"))})
                 .toString()
                 .trimmed()
                 .size()) {
            aviso(QStringLiteral("Informe uma Cidade Valida"), QStringLiteral("Mensagem "));
            return recusar(campo, QStringLiteral("CODMUN"));
        }
        if (!exigir(QStringLiteral("ENDERECO"), u("Informe o Endereço"))) return false;
        if (!exigir(QStringLiteral("NUMERO"), QStringLiteral("Por Favor, Informe o Numero"))) return false;
        if (!exigir(QStringLiteral("BAIRRO"), QStringLiteral("Por Favor, Informe o Bairro"))) return false;
        if (!exigir(QStringLiteral("MUNICIPIO"), QStringLiteral("Por Favor, Informe o Municipio"))) return false;
        if (!exigir(QStringLiteral("CEP"), QStringLiteral("Por Favor, Informe o Cep"))) return false;
        if (p.Texto(QStringLiteral("UF")).isEmpty()) {
            aviso(QStringLiteral("Informe o estado"));
            return recusar(campo, QStringLiteral("UF"));
        }
        // Only a warning: unlike the fields around it, a missing e-mail does not stop the storing.
        if (p.Texto(QStringLiteral("EMAIL1")).isEmpty())
            aviso(u("ATENÇÃO ! O xml da nfe é enviado por e-mail,caso não informe, será preciso enviar Manualmente"));
        if (!exigir(QStringLiteral("ISENTO"), QStringLiteral("Por Favor, Informe o Tipo de Contribuinte"))) return false;
        if (!exigir(QStringLiteral("REGIME_TRIBUTARIO"), u("Por Favor, Informe o Regime Tributário"))) return false;

        // 8. Store.
        if (p.Marcado(QStringLiteral("CCF"))) p.Define(QStringLiteral("SPC"), QStringLiteral("S"));
        // The key may change while posting, and the callback receives the old and the new one. A
        // REFERENCIA equal to the old key points to the person itself and must follow: if 120
        // becomes 123, a REFERENCIA of 120 becomes 123, while 45 stays.
        PostarComChaveNova(m_dados, p, QStringLiteral("PESSOA"), [&p](int antigo, int novo) {
            if (p.Inteiro(QStringLiteral("REFERENCIA")) == antigo) p.Define(QStringLiteral("REFERENCIA"), novo);
        });
        m_dados.Commit();
        // Logged after the commit, so the line appears only for a person really stored.
        TLog::Info(kModulo, QStringLiteral("pessoa gravada"), QString::number(p.Inteiro(QStringLiteral("CODIGO"))));
        return true;
    } catch (const std::exception& e) {
        // Reached by a failing query, post or commit alike. `campo` is left empty, since no single
        // column is to blame.
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return recusar(campo, QString());
    }
}

// Makes sure there is a stored person whose CODIGO the contact or size can refer to. An open edit
// goes through the whole of Gravar, questions included, and a refusal there stops the caller too.
// With no edit open, the answer is whether the dataset has a row.
bool TCadastroPessoa::gravarPessoaSeEditando()
{
    if (!m_pessoa->EmEdicao()) return m_pessoa->TemLinha();
    if (!Gravar()) return false;
    // The person stays open for further changes on the form.
    m_pessoa->Editar();
    return true;
}

// A person still being inserted has no stored contacts, so the list is empty without a query. The
// latest contact comes first, and CODIGO settles equal times.
std::vector<TContatoPessoa> TCadastroPessoa::Contatos()
{
    std::vector<TContatoPessoa> r;
    if (m_pessoa->Inserindo() || !m_pessoa->TemLinha()) return r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DATA_HORA, DATA_RETORNO, TITULO, MOTIVO, FK_USUARIO FROM PESSOA_CONTATO "
                       "WHERE FK_PESSOA = ? ORDER BY DATA_HORA DESC, CODIGO"),
        {m_pessoa->Inteiro(QStringLiteral("CODIGO"))});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toDate(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toInt()});
    return r;
}

// Gives the new contact's code, or 0 when the person could not be stored.
int TCadastroPessoa::AdicionarContato(const QString& titulo, const QString& descricao, const QDate& retorno)
{
    if (!gravarPessoaSeEditando()) return 0;
    // The key is taken and the row inserted inside this transaction, which is confirmed only after
    // both have run.
    TransacaoDados t(m_dados.Conexao());
    const int codigo = ChaveNova(m_dados, QStringLiteral("PESSOA_CONTATO"));
    // An invalid return date is stored as NULL, meaning no return. The title is cut at 200
    // characters, while the description goes in whole.
    m_dados.Executa(QStringLiteral("INSERT INTO PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, DATA_RETORNO, TITULO, "
                                   "MOTIVO, FK_USUARIO, FK_EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {codigo, m_pessoa->Inteiro(QStringLiteral("CODIGO")), QDateTime::currentDateTime(),
                     retorno.isValid() ? QVariant(retorno) : QVariant(), titulo.left(200), descricao,
                     m_dados.idUsuario, m_dados.idEmpresa});
    t.Confirma();
    m_dados.Commit();
    return codigo;
}

// Works on the contact's own code, without storing the open person. DATA_HORA and FK_USUARIO keep
// the moment and the user of the inclusion.
void TCadastroPessoa::AlterarContato(int codigo, const QString& titulo, const QString& descricao, const QDate& retorno)
{
    m_dados.Executa(QStringLiteral("UPDATE PESSOA_CONTATO SET TITULO = ?, MOTIVO = ?, DATA_RETORNO = ? WHERE CODIGO = ?"),
                    {titulo.left(200), descricao, retorno.isValid() ? QVariant(retorno) : QVariant(), codigo});
    m_dados.Commit();
}

// Deletes and commits without asking, unlike ExcluirTamanho, so any confirmation belongs to the
// caller.
void TCadastroPessoa::ExcluirContato(int codigo)
{
    m_dados.Executa(QStringLiteral("DELETE FROM PESSOA_CONTATO WHERE CODIGO = ?"), {codigo});
    m_dados.Commit();
}

// A fixed list built at the first call, like Cores and Modelos below. GravarTamanho does not check
// its values against these lists.
const QStringList& TCadastroPessoa::Tamanhos()
{
    static const QStringList t{"44", "46", "48", "50", "52", "54", "GG", "XG", "XXG", "EXG"};
    return t;
}

const QStringList& TCadastroPessoa::Cores()
{
    static const QStringList t{"AMARELO", "AZUL",   "BRANCO", "CAMUFLADO", "CINZA", "ESTAMPADO",
                               "LARANJA", "LILAS",  "MARRON", "PRETO",     "VERDE"};
    return t;
}

const QStringList& TCadastroPessoa::Modelos()
{
    static const QStringList t{"BLUSA",    "BOTA", "CAMISETA", "CHINELO", "CINTO", "COTURNO", "JARDINEIRA",
                               "LINGERIE", "SAIA", "SANDALIA", "SCARPIN", "TENIS", "VESTIDO"};
    return t;
}

// Sizes are texts and are sorted as such. The first three columns are trimmed; the note keeps its
// spaces.
std::vector<TTamanhoEspecial> TCadastroPessoa::TamanhosEspeciais()
{
    std::vector<TTamanhoEspecial> r;
    if (m_pessoa->Inserindo() || !m_pessoa->TemLinha()) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT TAMANHO, COR_PREF, MODELO_PREF, OBSERVACAO FROM TAM_ESPECIAL "
                                                 "WHERE FKCLIENTE = ? ORDER BY TAMANHO"),
                                  {m_pessoa->Inteiro(QStringLiteral("CODIGO"))});
    while (q.next())
        r.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     q.value(3).toString()});
    return r;
}

// Saving a size again replaces its row: a second "46" takes the place of the first one's colour,
// model and note. It gives no result, so a blank size or a refused person ends here without the
// caller being told.
void TCadastroPessoa::GravarTamanho(const TTamanhoEspecial& t)
{
    // The size is tested first, so a blank one does not cause the person to be stored.
    if (t.tamanho.trimmed().isEmpty() || !gravarPessoaSeEditando()) return;
    const int pessoa = m_pessoa->Inteiro(QStringLiteral("CODIGO"));
    TransacaoDados tr(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM TAM_ESPECIAL WHERE FKCLIENTE = ? AND TAMANHO = ?"), {pessoa, t.tamanho.trimmed()});
    m_dados.Executa(QStringLiteral("INSERT INTO TAM_ESPECIAL (FKCLIENTE, TAMANHO, COR_PREF, MODELO_PREF, OBSERVACAO) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {pessoa, t.tamanho.trimmed().left(10), t.cor.left(25), t.modelo.left(30), t.observacao.left(200)});
    // Confirmed only after both the delete and the insert have run, since the delete alone would
    // lose the size.
    tr.Confirma();
    m_dados.Commit();
}

// The user's confirmation comes first and the authorization second, so `autorizar` is not called
// for a deletion already given up. An empty function refuses. True means that the deletion ran,
// even if no row had that size.
bool TCadastroPessoa::ExcluirTamanho(const QString& tamanho, const std::function<bool()>& autorizar)
{
    if (m_pessoa->Inserindo() || !m_pessoa->TemLinha()) return false;
    if (!TDialogo::Confirmar(u("Exclusão de Registro?"), u("Tem certeza que deseja excluir esse registro?"))) return false;
    if (!autorizar || !autorizar()) return false;
    m_dados.Executa(QStringLiteral("DELETE FROM TAM_ESPECIAL WHERE FKCLIENTE = ? AND TAMANHO = ?"),
                    {m_pessoa->Inteiro(QStringLiteral("CODIGO")), tamanho.trimmed()});
    m_dados.Commit();
    return true;
}

// Whatever the format of the file, the photo goes into the dataset as BMP bytes. It reaches the
// table only with the next Gravar, and a file that fails to load or convert leaves the current
// photo as it was.
bool TCadastroPessoa::CarregarFoto(const QString& arquivo)
{
    if (!m_pessoa->EmEdicao()) return false;
    QImage img;
    // Tried as JPEG first whatever the file's extension, then with Qt finding the format by
    // itself.
    if (!img.load(arquivo, "JPEG") && !img.load(arquivo)) return false;
    QByteArray bmp;
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    if (!img.save(&b, "BMP")) return false;
    m_pessoa->Define(QStringLiteral("FOTO"), bmp);
    return true;
}

void TCadastroPessoa::LimparFoto()
{
    // A null value that still has the byte array type, so the field becomes NULL instead of an
    // empty image.
    if (m_pessoa->EmEdicao()) m_pessoa->Define(QStringLiteral("FOTO"), QVariant(QMetaType(QMetaType::QByteArray)));
}

QByteArray TCadastroPessoa::Foto() const
{
    return m_pessoa->Campo(QStringLiteral("FOTO")).toByteArray();
}

// Fills the open person from the CNPJ service, for legal persons only, and stores nothing. The
// state registry query comes after the fields because it is given the UF just defined; it is
// skipped when there is neither m_sefaz nor a registered service.
bool TCadastroPessoa::BuscarCnpj()
{
    TConjuntoDados& p = *m_pessoa;
    if (!p.EmEdicao()) return false;
    const QString documento = p.Texto(QStringLiteral("CNPJ"));
    try {
        if (p.Texto(QStringLiteral("TIPO")) != kJuridica()) {
            TDialogo::Mensagem(u("Não é possivel buscar informações de pessoas físicas!"));
            return false;
        }
        QString erro;
        // Thrown so that the catch below shows it in the same dialog as a failure of the service.
        if (!Validadores::ValidarCNPJ(documento, &erro)) throw EFiscException(erro);
        const empresa::TPessoaCnpj c = TServico<empresa::IConsultaCnpj>::Atual().BuscaCNPJ(documento);
        // Trims before cutting, so leading spaces do not use up the column's size. An empty answer
        // also overwrites what was typed, and the e-mail is put in upper case like the rest.
        const auto def = [&](const char* coluna, const QString& valor, int tamanho) {
            p.Define(QString::fromLatin1(coluna), valor.trimmed().toUpper().left(tamanho));
        };
        def("RAZAO", c.razao, 100);
        // Without a trade name the company's name is used, cut to the 50 characters given here for
        // FANTASIA.
        def("FANTASIA", c.fantasia.trimmed().isEmpty() ? c.razao : c.fantasia, 50);
        def("ENDERECO", c.logradouro, 50);
        def("NUMERO", c.numero, 10);
        def("BAIRRO", c.bairro, 35);
        def("MUNICIPIO", c.municipio, 35);
        def("UF", c.uf, 2);
        def("CEP", TDados::SoNumero(c.cep), 8);
        def("EMAIL1", c.email, 60);
        int ibge = m_dados.BuscaCodigoIbge(c.municipio.trimmed().toUpper(), c.uf.trimmed().toUpper());
        // A name written otherwise than the city table's (accents): the service's own IBGE code.
        if (ibge == 0) ibge = c.ibge.trimmed().toInt();
        // Stays 0 when neither the table nor the service gives a number; the CEP lookup below may
        // still fill it.
        p.Define(QStringLiteral("CODMUN"), ibge);
        if (IConsultaCadastroSefaz* sefaz = m_sefaz ? m_sefaz : TServico<IConsultaCadastroSefaz>::Buscar())
            sefaz->ConsultaIE(IELimpa(documento), p.Texto(QStringLiteral("UF")), p);
        // Runs last, so the address found by CEP replaces the one just filled in. Its result is
        // ignored: a failure shows its own message and the CNPJ data stays.
        if (!p.Texto(QStringLiteral("CEP")).isEmpty()) BuscarCep();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

// Uses the first address found and replaces street, district, complement, city and UF. NUMERO is
// not touched, and an empty answer leaves the fields as they were.
bool TCadastroPessoa::BuscarCep()
{
    TConjuntoDados& p = *m_pessoa;
    if (!p.EmEdicao()) return false;
    try {
        const std::vector<empresa::TEnderecoCep> r =
            TServico<empresa::IConsultaCep>::Atual().BuscarPorCEP(p.Texto(QStringLiteral("CEP")));
        if (r.empty()) {
            TDialogo::Mensagem(u("Nenhum Endereço encontrado"));
            return false;
        }
        const empresa::TEnderecoCep& e = r.front();
        // The type and the name are joined before trimming, so "Rua" and "das Flores" give "RUA
        // DAS FLORES" and an empty type leaves no leading space.
        p.Define(QStringLiteral("ENDERECO"), (e.tipoLogradouro + QLatin1Char(' ') + e.logradouro).trimmed().toUpper().left(50));
        p.Define(QStringLiteral("BAIRRO"), e.bairro.trimmed().toUpper().left(35));
        p.Define(QStringLiteral("COMPLEMENTO"), e.complemento.trimmed().toUpper().left(40));
        p.Define(QStringLiteral("MUNICIPIO"), e.cidade.trimmed().toUpper().left(35));
        p.Define(QStringLiteral("UF"), e.uf.trimmed().toUpper().left(2));
        bool ok = false;
        const int ibge = e.ibge.trimmed().toInt(&ok);
        // A code that is not a number is stored as 0, because keeping the old one would pair the
        // new MUNICIPIO with another city's code.
        p.Define(QStringLiteral("CODMUN"), ok ? ibge : 0);
        return true;
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
}

// Pairs of code and "name - UF", the UF telling apart cities of the same name. A failed query is
// logged, not thrown, so the form can open with an empty list.
std::vector<std::pair<int, QString>> TCadastroPessoa::Cidades()
{
    std::vector<std::pair<int, QString>> r;
    try {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
        while (q.next())
            r.emplace_back(q.value(0).toInt(),
                           q.value(1).toString().trimmed() + QStringLiteral(" - ") + q.value(2).toString().trimmed());
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("lista de cidades"), QString::fromUtf8(e.what()));
    }
    return r;
}

// The entry 0, for no price table, is there before the query runs, so it remains even when the
// query fails. Inactive tables are left out.
std::vector<std::pair<int, QString>> TCadastroPessoa::TabelasPreco()
{
    std::vector<std::pair<int, QString>> r{{0, u("Não usa Tab. preço")}};
    try {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT CODIGO, DESCRICAO FROM TABELA_PRECO WHERE ATIVO = 'S' ORDER BY CODIGO"));
        while (q.next()) r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("tabelas de preco"), QString::fromUtf8(e.what()));
    }
    return r;
}

} // namespace pessoas
