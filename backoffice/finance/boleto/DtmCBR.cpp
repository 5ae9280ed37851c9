/*
 * Issues boletos for receivables: fills the bank component from the company's settings, builds the
 * titles, registers them online when the settings say so, writes the PDF, keeps the register
 * BOLETO_GERENCIADOR and offers printing and e-mail. EmitirBoletos drives that chain, while
 * ImprimirBoletos only builds and prints. Titles are built from m_config, so the settings must be
 * loaded first. The component's title list is shared by registration, PDF and printing, and is
 * matched by position with the rows read. Register writes use connections of their own and commit
 * apart from the program's transaction.
 */
#include "backoffice/finance/boleto/DtmCBR.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/MailSMTP.h"
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"
#include "payments/boleto/RegistroOnline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kModulo = QStringLiteral("Boleto");
// Not an owner: the first instance built sets it and that same instance clears it when destroyed.
TdtmCBR* g_instancia = nullptr;

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString letrasEDigitos(const QString& s)
{
    QString r;
    // Only ASCII letters and digits stay, so "12.345.678/0001-90" becomes "12345678000190".
    // Letters are kept, in upper case, for an alphanumeric CNPJ.
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 0x80) r += c.toUpper();
    return r;
}

int inteiro(const QVariant& v, int padrao = 0)
{
    bool ok = false;
    const int n = txt(v).toInt(&ok);
    // Text that is not a whole number gives the default. Callers pass -1 where 0 is a valid
    // choice, so that an empty column is not taken for option 0.
    return ok ? n : padrao;
}

// A secret column as the component needs it: deciphered, or as stored by an older version.
QString segredo(const QVariant& v)
{
    const QString s = txt(v);
    if (s.isEmpty()) return s;
    // The form of the value decides: only text recognised as the new form is deciphered, and
    // anything else is used as it stands.
    return TCrypt::EhFormaNova(s) ? TDados::Crypt(QStringLiteral("D"), s) : s;
}

QVariant dataOuNulo(const QDate& d)
{
    // An invalid date becomes a null that still has the date type, so the column is stored as
    // NULL.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QVariantMap registro(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    // Keys are upper case, and the lookups in this module rely on that. If two columns share a
    // name the later one wins, which is why a joined column that could clash needs an alias.
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// A connection of the module's own for one operation, closed and forgotten at its end.
class TConexaoPropria
{
public:
    // Queries and transactions on db must be declared after this object, so that they are
    // destroyed before the connection is closed.
    TConexaoPropria(TDados& dados, const QString& finalidade) : db(dados.NovaConexao(finalidade)), m_nome(db.connectionName()) {}
    ~TConexaoPropria()
    {
        db.close();
        // removeDatabase expects no QSqlDatabase copy to be left, so the member is emptied first;
        // the name was saved because it can no longer be read from db.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    QSqlDatabase db;

private:
    QString m_nome;
};

// A part of a file name taken from data: letters, digits, '-' and '_' only.
QString parteDeNome(const QString& s)
{
    QString r;
    // Each other character turns into "_", so the length is kept and "12/34" gives "12_34". No
    // path separator can get into the file name.
    for (const QChar c : s)
        r += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ? c : QLatin1Char('_');
    return r;
}

} // namespace

TdtmCBR::TdtmCBR(TDados& dados, QObject* dono)
    : QObject(dono), m_dados(dados), m_boleto(std::make_unique<TFiscBoletoBanco>())
{
    setObjectName(QStringLiteral("dtmCBR"));
    // A second instance does not replace the first, so Instancia keeps returning the same object
    // while that one lives.
    if (!g_instancia) g_instancia = this;
}

TdtmCBR::~TdtmCBR()
{
    if (g_instancia == this) g_instancia = nullptr;
}

TdtmCBR* TdtmCBR::Instancia()
{
    return g_instancia;
}

TdtmCBR& TdtmCBR::Atual(TDados& dados)
{
    // The new module becomes a child of the data module and is deleted with it. An existing
    // instance is returned even if it was built on another TDados.
    if (!g_instancia) new TdtmCBR(dados, &dados);
    return *g_instancia;
}

QString TdtmCBR::PastaPrograma() const
{
    return m_dados.PastaExe();
}

QString TdtmCBR::PastaPdf() const
{
    // One folder per month, taken from the application clock: in March 2025 it is "Boleto/032025".
    // A slip printed again in April goes to another folder.
    return QDir(PastaPrograma()).filePath(QStringLiteral("Boleto/") +
                                          TAmbiente::Atual().Agora().date().toString(QStringLiteral("MMyyyy")));
}

void TdtmCBR::logar(const QString& linha) const
{
    // The component's log gets the whole line, the program's log only the first 300 characters.
    m_boleto->Logar(linha);
    TLog::Info(kModulo, linha.left(300));
}

// --- Settings --------------------------------------------------------------------------------------

void TdtmCBR::FecharConfig()
{
    m_config.clear();
    m_configAberta = false;
}

bool TdtmCBR::AbrirConfig()
{
    // The old settings go first, so a failed or empty read cannot leave another company's values
    // behind.
    FecharConfig();
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT C.*, E.RAZAO AS EMP_RAZAOSOCIAL, E.CNPJ AS EMP_CNPJ, "
            "TRIM(COALESCE(E.ENDERECO, '')) || ', ' || TRIM(COALESCE(E.NUMERO, '')) AS EMP_ENDERECO, "
            "E.COMPLEMENTO AS EMP_COMPLEMENTO, E.BAIRRO AS EMP_BAIRRO, E.CIDADE, E.UF AS EMP_UF, E.CEP AS EMP_CEP, "
            "E.FONE AS EMP_TELEFONE FROM CBR_CONFIG C JOIN EMPRESA E ON E.CODIGO = C.ID_EMPRESA "
            "WHERE C.ID_EMPRESA = ?"),
        {m_dados.idEmpresa});
    // Marked as open even when there is no row, so RegistroOnlineAtivo does not repeat the query;
    // an empty m_config is what tells that the settings are missing.
    m_configAberta = true;
    if (!q.next()) return false;
    m_config = registro(q);
    return true;
}

QString TdtmCBR::TipoCobrancaPorNome(const QString& nome)
{
    // A name unknown to the registry stops the configuration with a message that sends the user to
    // the settings; a known one comes back unchanged.
    if (!boleto::TRegistroBancos::Entrada(nome))
        throw EDados(QStringLiteral("Instituição de cobrança \"") + nome +
                     QStringLiteral("\" inválida ou não suportada pela versão atual do Fisc.\r\n") +
                     QStringLiteral("Acesse Boleto > Configuração e selecione novamente o banco."));
    return nome;
}

QString TdtmCBR::ScopePadrao(const QString& banco)
{
    return boleto::TRegistroBancos::ScopePadrao(banco);
}

QString TdtmCBR::VersaoAPIPadrao(const QString& banco)
{
    return boleto::TRegistroBancos::VersaoAPIPadrao(banco);
}

void TdtmCBR::ConfigurarBoletoComponente(TFiscBoletoBanco& b)
{
    // The settings are read again on each call, so changes saved meanwhile take effect here and
    // m_config is fresh for the titles built next.
    if (!AbrirConfig()) throw EDados(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    const QVariantMap& c = m_config;
    // Missing and null columns both come out as empty text, so the tests below need only isEmpty.
    const auto t = [&c](const char* coluna) { return txt(c.value(QLatin1String(coluna))); };

    const boleto::TLayoutCnab layout =
        t("CNAB") == QLatin1String("CNAB 400") ? boleto::TLayoutCnab::Cnab400 : boleto::TLayoutCnab::Cnab240;
    const QString banco = TipoCobrancaPorNome(t("TIPOCOBRANCA"));

    boleto::TBeneficiarioBoleto ben;
    ben.Nome = t("EMP_RAZAOSOCIAL");
    // Punctuation is removed here because the column may hold the formatted number.
    ben.CNPJCPF = letrasEDigitos(t("EMP_CNPJ"));
    ben.CodigoCedente = t("CODCEDENTE");
    ben.Convenio = t("CONVENIO");
    ben.Modalidade = t("MODALIDADE");
    ben.Agencia = t("AGENCIA");
    ben.AgenciaDigito = t("AGENCIAD");
    ben.Conta = t("CONTA");
    ben.ContaDigito = t("CONTADIG");
    ben.Carteira = t("CARTEIRA");
    ben.Logradouro = t("EMP_ENDERECO");
    ben.Complemento = t("EMP_COMPLEMENTO");
    ben.Bairro = t("EMP_BAIRRO");
    ben.Cidade = t("CIDADE");
    ben.CEP = t("EMP_CEP");
    ben.UF = t("EMP_UF");
    ben.Telefone = t("EMP_TELEFONE");
    const int tipoChave = inteiro(c.value(QStringLiteral("PIX_TIPO_CHAVE")), -1);
    // Only 0 to 5, the values listed by TiposChave, are accepted; an empty or other value leaves
    // the key type the component already had.
    if (tipoChave >= 0 && tipoChave <= 5) ben.PixTipoChave = tipoChave;
    else ben.PixTipoChave = b.Beneficiario().PixTipoChave;
    ben.PixChave = t("PIX_CHAVE");
    try {
        b.Configurar(banco, ben, layout);
    } catch (const EBoleto& e) {
        throw EDados(e.Message());
    }
    b.PastaRetorno = txt(c.value(QStringLiteral("DIRRECEBE")));
    b.PastaRemessa = txt(c.value(QStringLiteral("DIRENVIA")));

    const bool online = t("FORMA_REGISTRO").toUpper() == QLatin1String("A");
    // The component can be configured more than once, so credentials of an earlier bank or
    // environment are wiped; with CNAB they stay empty.
    b.WebService = {};
    if (online) {
        boleto::TCredenciaisAPI& w = b.WebService;
        w.Homologacao = inteiro(c.value(QStringLiteral("WS_AMBIENTE"))) == 1;
        // A blank version takes the bank's default, as a blank scope does below, so leaving the
        // fields empty on the screen is a valid setup.
        w.Versao = t("WS_VERSAO_DF").isEmpty() ? VersaoAPIPadrao(banco) : t("WS_VERSAO_DF");
        w.ArquivoCrt = t("WS_ARQ_CRT");
        w.ArquivoKey = t("WS_ARQ_KEY");
        // The password is deciphered only when there is a PFX file to open with it.
        if (!t("WS_ARQ_PFX").isEmpty()) {
            w.ArquivoPfx = t("WS_ARQ_PFX");
            w.SenhaPfx = segredo(c.value(QStringLiteral("WS_SENHA_PFX"))).toUtf8();
        }
        w.ClientId = t("WS_CLIENT_ID");
        w.ClientSecret = segredo(c.value(QStringLiteral("WS_CLIENT_SECRET")));
        w.KeyUser = t("WS_KEY_USER");
        w.Scope = t("WS_SCOPE").isEmpty() ? ScopePadrao(banco) : t("WS_SCOPE");
        w.PixIndicador = t("PIX_INDICADOR").toUpper() == QLatin1String("S");
        // The bank's addresses may be replaced per environment in "Boleto/BoletoAPI.ini" (a bank's
        // test address, a proxy of the shop's network).
        const QString ini = QDir(PastaPrograma()).filePath(QStringLiteral("Boleto/BoletoAPI.ini"));
        if (QFile::exists(ini)) {
            QSettings s(ini, QSettings::IniFormat);
            // The environment is part of the key: for "cobItau" in homologation the group is
            // cobItau and the keys are TokenHomologacao and BoletosHomologacao. A missing key
            // leaves the address empty.
            const QString sufixo = w.Homologacao ? QStringLiteral("Homologacao") : QStringLiteral("Producao");
            w.UrlToken = s.value(banco + QStringLiteral("/Token") + sufixo).toString().trimmed();
            w.UrlBoletos = s.value(banco + QStringLiteral("/Boletos") + sufixo).toString().trimmed();
        }
    }

    b.PastaLog = QDir(PastaPrograma()).filePath(QStringLiteral("Boleto/Logs"));
    QDir().mkpath(b.PastaLog);
    b.ArquivoLog = QStringLiteral("BoletoFisc.log");

    // Bound only once, as the same component may pass here again.
    if (!b.LayoutVinculado()) b.VincularLayout();
    const int layoutImpressao = inteiro(c.value(QStringLiteral("LAYOUT_IMPRESSAO")), -1);
    // 0 to 10 are the positions in TConfigCobranca::Layouts; any other value leaves the current
    // layout alone.
    if (layoutImpressao >= 0 && layoutImpressao <= 10) b.Layout = layoutImpressao;
    b.SoftwareHouse = QStringLiteral("Fisc - sistema de gestão");

    // Only the CNAB form works with files, so the folders are not asked for online. The test comes
    // last: when it throws, the component has already been given the bank and the settings.
    if (!online) {
        const QString retorno = txt(c.value(QStringLiteral("DIRRECEBE")));
        if (retorno.isEmpty() || !QDir(retorno).exists())
            throw EDados(QStringLiteral("Diretório de Retorno não existe, favor verificar!\r\n\r\n") + retorno);
        const QString remessa = txt(c.value(QStringLiteral("DIRENVIA")));
        if (remessa.isEmpty() || !QDir(remessa).exists())
            throw EDados(QStringLiteral("Diretório de Remessa não existe, favor verificar!\r\n\r\n") + remessa);
    }
}

bool TdtmCBR::RegistroOnlineAtivo()
{
    // Uses the settings already read, so the answer agrees with the ones the component was
    // configured with; FecharConfig forces a new read.
    if (!m_configAberta) AbrirConfig();
    return !m_config.isEmpty() && txt(m_config.value(QStringLiteral("FORMA_REGISTRO"))).toUpper() == QLatin1String("A");
}

// --- Titles ----------------------------------------------------------------------------------------

TTituloBoleto& TdtmCBR::MontarTituloCREceber(TFiscBoleto& b, const QVariantMap& l)
{
    // Settings come from m_config and the receivable from the row l, as TitulosReceber returns it.
    // With no settings loaded the title would lack wallet, fine, interest and protest data, so
    // configuration has to come first.
    const QVariantMap& c = m_config;
    const auto cfg = [&c](const char* coluna) { return txt(c.value(QLatin1String(coluna))); };
    const auto col = [&l](const char* coluna) { return txt(l.value(QLatin1String(coluna))); };

    TTituloBoleto t;
    const QString numero = col("NBOLETO");
    t.NumeroDocumento = numero;
    t.DataProcessamento = TAmbiente::Atual().Agora();
    t.DataDocumento = l.value(QStringLiteral("DATA")).toDate();
    t.Vencimento = l.value(QStringLiteral("DTVENCIMENTO")).toDate();
    t.ValorDocumento = Currency::fromVariant(l.value(QStringLiteral("VALOR")));
    // "DM" stands in when no document kind is set.
    t.EspecieDoc = cfg("ESPECIEDOC").isEmpty() ? QStringLiteral("DM") : cfg("ESPECIEDOC");
    t.Carteira = cfg("CARTEIRA");
    // Only the first letter counts: "S", "s" and "Sim" mean yes, everything else, blank included,
    // means no.
    t.Aceite = cfg("COBACEITE").left(1).toUpper() == QLatin1String("S") ? TAceiteTitulo::atSim : TAceiteTitulo::atNao;

    // Banco do Brasil's CNAB files carry the wallet before the number; everywhere else the
    // nosso número is the boleto number.
    const bool online = cfg("FORMA_REGISTRO").toUpper() == QLatin1String("A");
    // With CODBANCO 1, CNAB, wallet "17" and boleto number "123", the result is "17123";
    // registered online, or at another bank, it is "123".
    t.NossoNumero = inteiro(c.value(QStringLiteral("CODBANCO"))) == 1 && !online ? t.Carteira + numero : numero;
    if (cfg("TIPOCOBRANCA") == QLatin1String("cobBancoInter")) {
        // For this bank the own number is cut to 15 characters and the last day for payment equals
        // the due date.
        t.SeuNumero = numero.left(15);
        t.DataLimitePagto = t.Vencimento;
    }

    t.Sacado.NomeSacado = col("RAZAO");
    t.Sacado.CNPJCPF = letrasEDigitos(col("CNPJ"));
    t.Sacado.Logradouro = col("ENDERECO");
    t.Sacado.Numero = col("NUMERO");
    t.Sacado.Bairro = col("BAIRRO");
    t.Sacado.Cidade = col("MUNICIPIO");
    t.Sacado.UF = col("UF");
    t.Sacado.CEP = boleto::SoDigitos(col("CEP"));
    t.Sacado.Complemento = col("COMPLEMENTO");

    t.LocalPagamento = txt(c.value(QStringLiteral("LOCALPAGTO")));
    // Line breaks are brought to a single character, so the text has one form whichever way it was
    // typed.
    t.Instrucao1 = c.value(QStringLiteral("INSTRUCAO1")).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const Currency multa = Currency::fromVariant(c.value(QStringLiteral("PERC_MULTA")));
    // Zero or a negative rate leaves the title's own default, so no fine is set; interest below
    // follows the same rule.
    if (multa > Currency()) t.PercentualMulta = multa;
    const Currency juros = Currency::fromVariant(c.value(QStringLiteral("PERC_JUROS_MES")));
    if (juros > Currency()) {
        // The rate is a monthly percentage and counts from the day after the due date: due on the
        // 10th, interest starts on the 11th.
        t.CodigoMoraJuros = TCodigoMoraJuros::cjTaxaMensal;
        t.ValorMoraJuros = juros;
        t.DataMoraJuros = t.Vencimento.addDays(1);
    }
    const int protesto = inteiro(c.value(QStringLiteral("DIAS_PROTESTO")));
    // Counted in calendar days from the due date: 5 days on a title due on the 10th give the 15th.
    // Zero means no protest date.
    if (protesto > 0) t.DataProtesto = t.Vencimento.addDays(protesto);
    const int layout = inteiro(c.value(QStringLiteral("LAYOUT_IMPRESSAO")), -1);
    if (layout >= 0 && layout <= 10) t.Layout = layout;

    // The title is copied into the list and the reference returned points at that copy; do not
    // keep it past the next append, which may move the elements.
    b.ListadeBoletos.append(t);
    return b.ListadeBoletos.last();
}

QList<QVariantMap> TdtmCBR::TitulosReceber(const QList<int>& codigos)
{
    QList<QVariantMap> r;
    // One query per code keeps the caller's order. Codes that are not found are dropped, so the
    // result can be shorter than the input and must not be matched with it by position. The LEFT
    // JOIN keeps a receivable whose customer is missing.
    for (int codigo : codigos) {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT C.CODIGO, C.FKCLIENTE, C.NBOLETO, C.DATA, C.DTVENCIMENTO, C.VALOR, C.SITUACAO, "
                           "P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.UF, P.MUNICIPIO, P.CEP, P.EMAIL1, "
                           "P.COMPLEMENTO FROM CRECEBER C LEFT JOIN PESSOA P ON P.CODIGO = C.FKCLIENTE "
                           "WHERE C.CODIGO = ?"),
            {codigo});
        if (q.next()) r << registro(q);
    }
    return r;
}

// --- Online registration ---------------------------------------------------------------------------

bool TdtmCBR::RegistrarBoletosOnline(TFiscBoleto& b, const QStringList* codigos, QString& mensagem)
{
    // codigos, when given, runs parallel to the title list: entry i is the receivable of title i.
    // The result is true only when no title failed, and mensagem stays empty in that case.
    mensagem.clear();
    if (b.ListadeBoletos.isEmpty()) {
        mensagem = QStringLiteral("Nenhum título na lista para registrar.");
        return false;
    }
    b.OperacaoWeb = TOperacaoWeb::tpInclui;
    const QList<TRetornoRegistro> respostas = b.EnviarBoleto();
    // No answer at all is a failure of the whole batch: no receivable is marked and no register
    // row is written.
    if (respostas.isEmpty()) {
        mensagem = QStringLiteral(
            "O banco não devolveu retorno do registro online. Verifique o arquivo de log em Boleto\\Logs.");
        return false;
    }

    // Each outcome on a connection of this module's own, one transaction per title: the caller's
    // pending work on the program's connection is neither committed nor lost here.
    TConexaoPropria conexao(m_dados, QStringLiteral("registro online de boletos"));
    QSqlDatabase& db = conexao.db;
    QStringList falhas, semRegistro;
    for (int i = 0; i < respostas.size(); ++i) {
        const TRetornoRegistro& r = respostas.at(i);
        // Both conditions are needed: an HTTP 200 that carries a rejection still counts as a
        // failure.
        const bool ok = r.Rejeicoes.isEmpty() && r.HTTPResultCode < 300;
        QString texto = (r.CodRetorno + QLatin1Char(' ') + r.MsgRetorno).trimmed();
        for (const TRejeicaoBoleto& j : r.Rejeicoes)
            texto += QStringLiteral("\r\n") + j.Codigo + QStringLiteral(" - ") + j.Mensagem + QLatin1Char(' ') +
                     j.Ocorrencia;
        // Filtered here once, because the same text goes to the receivable's history and to the
        // message shown.
        texto = boleto::SemSegredos(texto.trimmed());
        if (texto.isEmpty() && ok) texto = QStringLiteral("Registrado online com sucesso");

        // An answer beyond the last title has no data to register, so it is named by its position,
        // counted from 1, and gets no register row.
        const bool temTitulo = i < b.ListadeBoletos.size();
        const QString documento = temTitulo ? b.ListadeBoletos.at(i).NumeroDocumento : QString::number(i + 1);
        const QString receber = codigos && i < codigos->size() ? codigos->at(i).trimmed() : QString();

        // Without a receivable code only the register row below is written.
        if (!receber.isEmpty()) {
            bool numerico = false;
            const int codigo = receber.toInt(&numerico);
            try {
                // One transaction per answer: a failure here undoes this title's update and leaves
                // those already confirmed.
                TransacaoDados tr(db);
                QSqlQuery u(db);
                u.prepare(QStringLiteral("UPDATE CRECEBER SET REGISTRO_STATUS = ?, REGISTRO_DATA = ?, "
                                         "REGISTRO_HISTORICO = ? WHERE CODIGO = ?"));
                // "R" marks a registered title and "E" an error, so a refusal is recorded on the
                // receivable too.
                u.addBindValue(ok ? QStringLiteral("R") : QStringLiteral("E"));
                u.addBindValue(TAmbiente::Atual().Agora());
                u.addBindValue(texto.left(200));
                u.addBindValue(numerico ? codigo : 0);
                if (!u.exec()) throw ErroBanco(u.lastError(), QStringLiteral("registro do boleto"));
                tr.Confirma();
            } catch (const EFiscException& e) {
                logar(QStringLiteral("ERRO ao gravar o registro do documento ") + documento + QStringLiteral(": ") +
                      e.Message());
                falhas << QStringLiteral("Documento ") + documento + QStringLiteral(": ") + e.Message();
                // The title goes into the failures and the loop moves on to the next, leaving out
                // its register row as well.
                continue;
            }
        }
        if (ok && temTitulo) {
            const TTituloBoleto& t = b.ListadeBoletos.at(i);
            TLinhaGerenciador g;
            g.receber = receber;
            g.nossoNumero = r.IDBoleto.NossoNum;
            g.linhaDigitavel = r.IDBoleto.LinhaDig;
            g.documento = documento;
            g.nome = t.Sacado.NomeSacado;
            g.cnpjcpf = t.Sacado.CNPJCPF;
            g.json = r.JSON;
            g.status = QStringLiteral("REGISTRADO");
            g.vencimento = t.Vencimento;
            g.valor = t.ValorDocumento;
            QString erro;
            // The bank already holds the title at this point, so a failed register row causes a
            // warning and not a false result.
            if (!GravarBoletoGerenciador(g, &erro)) semRegistro << documento;
        }
        if (!ok) falhas << QStringLiteral("Documento ") + documento + QStringLiteral(": ") + texto;
    }
    if (!semRegistro.isEmpty())
        TDialogo::Avisar(kModulo, QStringLiteral("Boleto(s) registrado(s) no banco, mas não gravado(s) no gerenciador "
                                                 "de boletos: ") +
                                      semRegistro.join(QStringLiteral(", ")) +
                                      QStringLiteral(".\r\nVerifique o arquivo de log em Boleto\\Logs."));
    if (!falhas.isEmpty()) {
        // False does not mean that nothing was registered: titles accepted in the same batch keep
        // their "R" status and their register rows.
        mensagem = QStringLiteral("Falha no registro online de %1 boleto(s):").arg(falhas.size()) +
                   QStringLiteral("\r\n");
        for (const QString& f : falhas) mensagem += f + QStringLiteral("\r\n");
        return false;
    }
    return true;
}

// Writes one register row on its own connection and commits it. An EFiscException is caught and
// logged, and the caller gets false with the text in erro; both output pointers may be null.
bool TdtmCBR::GravarBoletoGerenciador(const TLinhaGerenciador& l, QString* erro, int* codigo)
{
    try {
        TConexaoPropria conexao(m_dados, QStringLiteral("gerenciador de boletos"));
        QSqlDatabase& db = conexao.db;
        TransacaoDados tr(db);
        QSqlQuery k(db);
        // The code is taken before the insert, so it can be returned without reading the row
        // again. Generators do not roll back, so a failed insert leaves a gap in the numbering.
        if (!k.exec(QStringLiteral("SELECT GEN_ID(GEN_BOLETO_GERENCIADOR_ID, 1) FROM RDB$DATABASE")) || !k.next())
            throw ErroBanco(k.lastError(), QStringLiteral("código do gerenciador de boletos"));
        int novo = k.value(0).toInt();
        // A row written with an explicit code meanwhile: past the greatest stored one.
        QSqlQuery m(db);
        if (m.exec(QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM BOLETO_GERENCIADOR")) && m.next() &&
            m.value(0).toInt() >= novo) {
            // The generator is moved past the stored codes: if it gave 5 and the greatest code is
            // 9, the step is 9 + 1 - 5 = 5 and the new code is 10. The generator stays ahead for
            // later inserts too.
            const int maior = m.value(0).toInt();
            QSqlQuery s(db);
            s.exec(QStringLiteral("SELECT GEN_ID(GEN_BOLETO_GERENCIADOR_ID, %1) FROM RDB$DATABASE").arg(maior + 1 - novo));
            if (s.next()) novo = s.value(0).toInt();
        }
        bool numerico = false;
        const int receber = l.receber.toInt(&numerico);
        const QDate hoje = TAmbiente::Atual().Agora().date();
        QSqlQuery q(db);
        // The placeholders are positional: the binds below must keep the order of the column list,
        // and a new column needs its mark and its bind at the same place.
        q.prepare(QStringLiteral(
            "INSERT INTO BOLETO_GERENCIADOR (CODIGO, NOSSO_NUMERO, LINHA_DIGITAVEL, VENCIMENTO, DATA_DOCUMENTO, "
            "NUMERO_DOCUMENTO, DATA_PROCESSAMENTO, VALOR_DOCUMENTO, SACADO_NOME_SACADO, SACADO_CNPJCPF, "
            "SACADO_LOGRADOURO, SACADO_NUMERO, SACADO_BAIRRO, SACADO_CIDADE, SACADO_UF, SACADO_CEP, PERCENTUAL_MULTA, "
            "DATA_PROTESTO, INSTRUCAO1, INSTRUCAO2, PATH_PDF_BOLETO, FK_CRECEBER, FK_NFE_FATURA, STATUS, "
            "RETORNO_WEB_SERVICE) VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), ?, ?, ?, ?, ?, ?, ?, ?, "
            "CAST(? AS NUMERIC(18,4)), ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Blank text is stored as NULL and longer text is cut to n characters, so that an overlong
        // name does not make the whole insert fail.
        const auto nulo = [](const QString& s, int n) {
            return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed().left(n));
        };
        q.addBindValue(novo);
        q.addBindValue(nulo(l.nossoNumero, 50));
        q.addBindValue(nulo(l.linhaDigitavel, 80));
        q.addBindValue(dataOuNulo(l.vencimento));
        q.addBindValue(hoje);
        q.addBindValue(nulo(l.documento, 30));
        q.addBindValue(hoje);
        q.addBindValue(l.valor.toVariant());
        q.addBindValue(nulo(l.nome, 100));
        q.addBindValue(nulo(l.cnpjcpf, 20));
        q.addBindValue(nulo(l.logradouro, 100));
        q.addBindValue(nulo(l.numero, 20));
        q.addBindValue(nulo(l.bairro, 50));
        q.addBindValue(nulo(l.cidade, 100));
        q.addBindValue(nulo(l.uf, 2));
        q.addBindValue(nulo(l.cep, 20));
        // A fine of zero is stored as NULL; the CAST in the statement gives the parameter its
        // numeric type in either case.
        q.addBindValue(l.percentualMulta > Currency() ? l.percentualMulta.toVariant() : QVariant(QMetaType(QMetaType::QString)));
        q.addBindValue(dataOuNulo(l.protesto));
        q.addBindValue(nulo(l.instrucao1, 250));
        q.addBindValue(nulo(l.instrucao2, 250));
        q.addBindValue(nulo(l.pdf, 500));
        // Text that is no number, or a code of 0, becomes NULL, which TConsultaGerenciador reads
        // as a boleto without a receivable.
        q.addBindValue(numerico && receber > 0 ? QVariant(receber) : QVariant(QMetaType(QMetaType::Int)));
        q.addBindValue(l.nfeFatura > 0 ? QVariant(l.nfeFatura) : QVariant(QMetaType(QMetaType::Int)));
        q.addBindValue(nulo(l.status, 20));
        // The bank's answer goes through SemSegredos before it is stored.
        q.addBindValue(boleto::SemSegredos(l.json));
        if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("gerenciador de boletos"));
        tr.Confirma();
        // Set only after the commit, so the caller never receives the code of a row that was
        // rolled back.
        if (codigo) *codigo = novo;
        return true;
    } catch (const EFiscException& e) {
        logar(QStringLiteral("ERRO ao gravar no gerenciador de boletos o documento ") + l.documento +
              QStringLiteral(": ") + e.Message());
        if (erro) *erro = e.Message();
        return false;
    }
}

// --- PDF and e-mail --------------------------------------------------------------------------------

QString TdtmCBR::gerarPdf()
{
    // Works on whatever titles are in the component, all in one file.
    TFiscBoletoBanco& b = FiscBoleto1();
    if (b.ListadeBoletos.isEmpty()) throw EDados(QStringLiteral("Nenhum boleto na lista."));
    const QString pasta = PastaPdf();
    if (!QDir().mkpath(pasta)) throw EDados(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    const TTituloBoleto& p = b.ListadeBoletos.first();
    const TTituloBoleto& u = b.ListadeBoletos.last();
    // Titles 101 to 103 of customer 12345678000190 give "Boleto_101-103_12345678000190.pdf"; a
    // single title gives "Boleto_101_12345678000190.pdf". The customer number is that of the first
    // title.
    QString nome = QStringLiteral("Boleto_") + parteDeNome(p.NumeroDocumento);
    if (b.ListadeBoletos.size() > 1) nome += QLatin1Char('-') + parteDeNome(u.NumeroDocumento);
    nome += QLatin1Char('_') + parteDeNome(p.Sacado.CNPJCPF) + QStringLiteral(".pdf");
    const QString arquivo = QDir(pasta).filePath(nome);
    b.GerarPDF(arquivo);
    // Remembered only once the file is written, so an exception leaves the former path for
    // EnviarEmal.
    m_ultimoPdf = arquivo;
    return arquivo;
}

bool TdtmCBR::EnviarEmal(const QString& email, const QString& nome)
{
    const QString daEmpresa = txt(m_dados.Empresa(QStringLiteral("EMAIL")));
    // The company's address is needed before anything else, as it also serves as the recipient
    // when the customer has none.
    if (daEmpresa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Email"), QStringLiteral("A empresa não tem e-mail cadastrado: o boleto não foi "
                                                                 "enviado.\r\nInforme o e-mail no cadastro da empresa."));
        return false;
    }
    try {
        // The last PDF is reused if it is still on disk; otherwise it is built again from the
        // component's titles, which fails when the list is empty.
        if (m_ultimoPdf.isEmpty() || !QFile::exists(m_ultimoPdf)) gerarPdf();
        QFile f(m_ultimoPdf);
        if (!f.open(QIODevice::ReadOnly)) throw EDados(QStringLiteral("Boleto não encontrado: ") + m_ultimoPdf);
        TMailSMTP mail;
        TEmailSMTP::Configurar(mail, m_dados);
        // The sender is added as a recipient too, and so gets a copy of each boleto sent.
        if (!mail.From.trimmed().isEmpty()) mail.AddAddress(mail.From.trimmed().toLower());
        mail.FromName = nome;
        mail.IsHTML = false;
        mail.ReadingConfirmation = false;
        // With a blank customer address the message goes to the company itself.
        mail.AddAddress(email.trimmed().isEmpty() ? daEmpresa.toLower() : email.trimmed().toLower(), nome);
        mail.Subject = QStringLiteral("Boleto -") + nome;
        mail.Body = {QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA")};
        // The content is read into memory and only the bare file name is passed on, so the
        // recipient does not see the folder.
        mail.AddAttachment(f.readAll(), QFileInfo(m_ultimoPdf).fileName());
        mail.Send();
        logar(QStringLiteral("boleto enviado por e-mail a ") + email.trimmed().toLower());
        return true;
    } catch (const EFiscException& e) {
        TDialogo::Erro(QStringLiteral("Email"), QStringLiteral("Falha ao enviar o boleto por e-mail.\r\n") + e.Message());
        return false;
    }
}

// --- The issue -------------------------------------------------------------------------------------

TdtmCBR::TResultadoEmissao TdtmCBR::EmitirBoletos(const QList<int>& receber, const TOpcoesEmissao& opcoes)
{
    // emitidos stays false on each early return below; callers should test it, since receber or
    // pdf may already be filled by then.
    TResultadoEmissao res;
    // Forgets the PDF of the previous issue, so that an e-mail cannot carry another customer's
    // boleto.
    m_ultimoPdf.clear();
    QList<QVariantMap> linhas;
    try {
        // Runs before the rows are read, so that what it changes on the receivables is seen by
        // TitulosReceber.
        for (int c : receber) m_dados.UpdateTipoBoleto(c);
        linhas = TitulosReceber(receber);
        if (linhas.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Não existem contas a serem baixadas"));
            return res;
        }
        ConfigurarBoleta();
        FiscBoleto1().ListadeBoletos.clear();
        for (const QVariantMap& l : linhas) {
            MontarTituloCREceber(FiscBoleto1(), l);
            // The codes are taken from the rows found and not from the argument, which keeps
            // res.receber, linhas and the title list aligned by position even when a code does not
            // exist.
            res.receber << l.value(QStringLiteral("CODIGO")).toInt();
        }
    } catch (const EFiscException& e) {
        TDialogo::Erro(kModulo, e.Message());
        return res;
    }

    const bool online = RegistroOnlineAtivo();
    if (online) {
        QStringList codigos;
        for (int c : res.receber) codigos << QString::number(c);
        QString mensagem;
        // One refused title stops the issue for all: no PDF is written. Titles the bank did accept
        // remain registered.
        if (!RegistrarBoletosOnline(FiscBoleto1(), &codigos, mensagem)) {
            TDialogo::Erro(QStringLiteral("Registro Online"), mensagem);
            return res;
        }
    }

    TFiscBoletoBanco& b = FiscBoleto1();
    try {
        // The PDF comes before the register, since each row stores its path.
        res.pdf = gerarPdf();
    } catch (const EFiscException& e) {
        TDialogo::Erro(kModulo, QStringLiteral("Falha ao Gerar Boleto.\r\nFalha: \r\n") + e.Message());
        return res;
    }
    // The register: the rows of the online registration get the PDF; the other slips get theirs.
    for (int i = 0; i < b.ListadeBoletos.size() && i < linhas.size(); ++i) {
        const TTituloBoleto& t = b.ListadeBoletos.at(i);
        const QVariantMap& l = linhas.at(i);
        if (online) {
            try {
                TConexaoPropria conexao(m_dados, QStringLiteral("gerenciador de boletos"));
                QSqlDatabase& db = conexao.db;
                TransacaoDados tr(db);
                QSqlQuery u(db);
                // Only rows without a PDF are touched, so earlier registrations of the same
                // receivable keep their own file. The NF-e link is filled here because
                // RegistrarBoletosOnline does not set it.
                u.prepare(QStringLiteral("UPDATE BOLETO_GERENCIADOR SET PATH_PDF_BOLETO = ?, FK_NFE_FATURA = ? "
                                         "WHERE FK_CRECEBER = ? AND STATUS = 'REGISTRADO' AND PATH_PDF_BOLETO IS NULL"));
                u.addBindValue(res.pdf);
                u.addBindValue(opcoes.nfeFatura > 0 ? QVariant(opcoes.nfeFatura) : QVariant(QMetaType(QMetaType::Int)));
                u.addBindValue(res.receber.at(i));
                if (!u.exec()) throw ErroBanco(u.lastError(), QStringLiteral("gerenciador de boletos"));
                tr.Confirma();
            } catch (const EFiscException& e) {
                // Only logged: the boleto is registered and its PDF exists, so the issue goes on.
                logar(QStringLiteral("ERRO ao gravar o PDF no gerenciador: ") + e.Message());
            }
            continue;
        }
        TLinhaGerenciador g;
        g.receber = QString::number(res.receber.at(i));
        g.nfeFatura = opcoes.nfeFatura;
        // If a number cannot be worked out, the row is still written with that field NULL, and the
        // log names the document.
        try {
            g.nossoNumero = b.MontarNossoNumero(t);
            g.linhaDigitavel = boleto::LinhaDigitavel(b.MontarCodigoBarras(t));
        } catch (const EFiscException& e) {
            logar(QStringLiteral("linha digitável do documento ") + t.NumeroDocumento + QStringLiteral(": ") + e.Message());
        }
        g.documento = t.NumeroDocumento;
        g.nome = t.Sacado.NomeSacado;
        g.cnpjcpf = t.Sacado.CNPJCPF;
        g.logradouro = t.Sacado.Logradouro;
        g.numero = t.Sacado.Numero;
        g.bairro = t.Sacado.Bairro;
        g.cidade = t.Sacado.Cidade;
        g.uf = t.Sacado.UF;
        g.cep = t.Sacado.CEP;
        g.instrucao1 = t.Instrucao1;
        g.vencimento = t.Vencimento;
        g.protesto = t.DataProtesto;
        g.valor = t.ValorDocumento;
        g.percentualMulta = t.PercentualMulta;
        // All titles of one issue point to the same file.
        g.pdf = res.pdf;
        Q_UNUSED(l);
        int codigo = 0;
        QString erro;
        // res.gerenciador gets only the codes inserted here; after an online issue it stays empty.
        // A failed row warns the user and the next title follows.
        if (GravarBoletoGerenciador(g, &erro, &codigo)) res.gerenciador << codigo;
        else
            TDialogo::Avisar(kModulo, QStringLiteral("Falha ao Gravar no Gerenciador de Boleto.\r\nDocumento ") +
                                          t.NumeroDocumento + QStringLiteral(": ") + erro);
    }
    // Reached even if a register row failed, because the slips themselves are in the PDF.
    res.emitidos = true;
    logar(QStringLiteral("boletos emitidos: %1 (%2)").arg(b.ListadeBoletos.size()).arg(res.pdf));

    if (opcoes.imprimir) {
        try {
            b.Imprimir();
        } catch (const EFiscException& e) {
            // A printer failure does not cancel the issue; the user is told where the PDF is.
            TDialogo::Avisar(kModulo, e.Message() + QStringLiteral("\r\nO PDF dos boletos foi gravado em:\r\n") + res.pdf);
        }
    }
    if (opcoes.oferecerEmail &&
        TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja enviar boleto(s) para o email do cliente?"))) {
        // The suggested address and the name come from the first row only. Here linhas is known
        // not to be empty, as that case returned earlier.
        const QVariantMap& p = linhas.first();
        const std::optional<QString> email = ServicoDialogo::Atual().PedirTexto(
            QStringLiteral("Email do Cliente"), QStringLiteral("Email:"), txt(p.value(QStringLiteral("EMAIL1"))), {}, {});
        // No answer or a blank one ends without sending, so the fallback to the company's address
        // is not used on this path.
        if (email && !email->trimmed().isEmpty()) EnviarEmal(email->trimmed(), txt(p.value(QStringLiteral("RAZAO"))));
    }
    return res;
}

bool TdtmCBR::ImprimirBoletos(const QList<int>& receber)
{
    // Prints already numbered receivables again, with no online registration, no PDF kept and no
    // register row.
    try {
        const QList<QVariantMap> linhas = TitulosReceber(receber);
        if (linhas.isEmpty()) return false;
        ConfigurarBoleta();
        FiscBoleto1().ListadeBoletos.clear();
        for (const QVariantMap& l : linhas) {
            // Numbers are not assigned here: one receivable without a number makes the whole call
            // return false before anything is printed.
            if (txt(l.value(QStringLiteral("NBOLETO"))).isEmpty()) return false;
            MontarTituloCREceber(FiscBoleto1(), l);
        }
        FiscBoleto1().Imprimir();
        return true;
    } catch (const EFiscException& e) {
        TDialogo::Erro(kModulo, e.Message());
        return false;
    }
}

QObject* CriarDtmCBR(QObject* dono)
{
    // Raises instead of returning null, because the module cannot work without the global data
    // module.
    if (!::Dados) throw EFiscException(QStringLiteral("TdtmCBR: o módulo de dados não foi criado."));
    // An existing instance is handed back as it is and dono is then ignored, so the caller must
    // not assume that it owns the result.
    if (TdtmCBR* i = TdtmCBR::Instancia()) return i;
    return new TdtmCBR(*::Dados, dono);
}
