#include "backoffice/transporte/cte/ListaCTe.h"

#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "fiscal/cte/writer/CTeXmlWriter.h"

#include <QSqlQuery>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

void avisar(const QString& t)
{
    TDialogo::Avisar(u("Atenção"), t);
}

QVector<TColunaPesquisa> colunas()
{
    // Road rows keep the value of the service in VALOR_SERVICO (TOTAL belongs to the CT-e OS).
    return {{u("Número"), QStringLiteral("NUMERO"), TTipoPesquisa::CodigoTexto, {}},
            {QStringLiteral("Data"), QStringLiteral("DATA"), TTipoPesquisa::Nenhuma, {}},
            {QStringLiteral("Chave"), QStringLiteral("CHAVE"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Protocolo"), QStringLiteral("PROTOCOLO"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("Total"), QStringLiteral("VALOR_SERVICO"), TTipoPesquisa::Valor, {}}};
}

const char* const kSituacoes[] = {"T", "A", "C", "D", "I"};

// The company's CNPJ as events carry it: digits and letters only.
QString cnpjDaEmpresa(TDados& d, int empresa)
{
    const QString c = texto(d.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {empresa}));
    QString r;
    for (QChar ch : c)
        if (ch.isLetterOrNumber() && ch.unicode() < 128) r += ch.toUpper();
    return r;
}

struct TLinhaEvento
{
    int codigo = 0;
    int empresa = 0;
    QString situacao, chave, protocolo, xml;
};

std::optional<TLinhaEvento> lerLinha(TDados& d, int codigo)
{
    QSqlQuery q = d.Executa(QStringLiteral("SELECT CODIGO, FKEMPRESA, SITUACAO, CHAVE, PROTOCOLO, XML FROM CTE_MASTER WHERE CODIGO = ?"),
                            {codigo});
    if (!q.next()) return std::nullopt;
    TLinhaEvento l;
    l.codigo = q.value(0).toInt();
    l.empresa = q.value(1).toInt();
    l.situacao = texto(q.value(2));
    l.chave = texto(q.value(3));
    l.protocolo = texto(q.value(4));
    l.xml = q.value(5).toString();
    return l;
}

// The first element `tag` of a text, whole.
QString elemento(const QString& xml, const QString& tag)
{
    const qsizetype i = xml.indexOf(QLatin1Char('<') + tag);
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype f = xml.indexOf(fim, i);
    if (i < 0 || f < 0) return {};
    return xml.mid(i, f + fim.size() - i);
}

} // namespace

QStringList TLinhaCTe::Colunas() const
{
    return {QString::number(numero), data.toString(QStringLiteral("dd/MM/yyyy")), chave, protocolo,
            valorServico.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))};
}

TListaCTe::TListaCTe(TDados& dados) : m_dados(dados), m_pesquisa(colunas())
{
    m_pesquisa.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(dados));
    // The highest number first, as a second click on the number title.
    m_pesquisa.Clicar(0);
    m_pesquisa.Clicar(0);
}

QStringList TListaCTe::Titulos()
{
    return {u("Número"), QStringLiteral("Data"), QStringLiteral("Chave"), QStringLiteral("Protocolo"), QStringLiteral("Total")};
}

QStringList TListaCTe::Abas()
{
    return {QStringLiteral("Transmitido"), QStringLiteral("Aberto"), QStringLiteral("Cancelado"), QStringLiteral("Duplicidade"),
            QStringLiteral("Inutilizado")};
}

QString TListaCTe::SituacaoDaAba(int a)
{
    return a >= 0 && a < 5 ? QString::fromLatin1(kSituacoes[a]) : QStringLiteral("T");
}

QString TListaCTe::RotuloSituacao(const QString& s)
{
    if (s == QLatin1String("A")) return QStringLiteral("ABERTA");
    if (s == QLatin1String("T")) return QStringLiteral("TRANSMITIDA");
    if (s == QLatin1String("C")) return QStringLiteral("CANCELADA");
    if (s == QLatin1String("D")) return QStringLiteral("DUPLICIDADE");
    if (s == QLatin1String("I")) return QStringLiteral("INUTILIZADA");
    return QString();
}

void TListaCTe::CarregarDireitos(const QString& menu, const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

void TListaCTe::ConferirTerminal()
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT FIRST 1 NOME FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                                     {m_dados.nometerminal.isEmpty() ? TDados::Getcomputer() : m_dados.nometerminal});
    if (!v.isValid() || v.isNull()) avisar(u("Terminal não cadastrado!"));
}

TConsultaPesquisa TListaCTe::MontarConsulta(const QString& t) const
{
    QList<TCondicaoPesquisa> condicoes;
    condicoes << TCondicaoPesquisa{QStringLiteral("SITUACAO = ?"), {SituacaoDaAba(aba)}};
    if (const auto c = m_pesquisa.Condicao(t)) condicoes << *c;
    return TPesquisaLista::Montar(QStringLiteral("SELECT CODIGO, NUMERO, DATA, CHAVE, PROTOCOLO, VALOR_SERVICO, SITUACAO "
                                                 "FROM CTE_MASTER WHERE CODIGO > 0 AND FKEMPRESA = ? AND DATA BETWEEN ? AND ? "
                                                 "AND COALESCE(MODELO, 57) = 57 /*where*/"),
                                  condicoes, true, m_pesquisa.Ordem(), {m_dados.idEmpresa, de, ate});
}

void TListaCTe::Filtrar(const QString& t)
{
    const TConsultaPesquisa c = MontarConsulta(t);
    std::vector<TLinhaCTe> linhas;
    QSqlQuery q = m_dados.Executa(c.sql, c.parametros);
    while (q.next()) {
        TLinhaCTe l;
        l.codigo = q.value(0).toInt();
        l.numero = q.value(1).toInt();
        l.data = q.value(2).toDate();
        l.chave = texto(q.value(3));
        l.protocolo = texto(q.value(4));
        l.valorServico = Currency::fromVariant(q.value(5));
        l.situacao = texto(q.value(6));
        linhas.push_back(l);
    }
    m_linhas = std::move(linhas);
}

Currency TListaCTe::Total() const
{
    Currency t;
    for (const TLinhaCTe& l : m_linhas) t += l.valorServico;
    return t;
}

int TListaCTe::Posicao(int codigo) const
{
    for (int i = 0; i < int(m_linhas.size()); ++i)
        if (m_linhas[size_t(i)].codigo == codigo) return i;
    return -1;
}

bool TListaCTe::PodeIncluir()
{
    const QString serie =
        texto(m_dados.Valor(QStringLiteral("SELECT CTE_SERIE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa}));
    if (serie.isEmpty()) {
        avisar(u("Cadaste o numero de Série do CTe"));
        return false;
    }
    return true;
}

bool TListaCTe::PodeAlterar(int codigo)
{
    const auto l = lerLinha(m_dados, codigo);
    if (!l) return false;
    if (l->situacao != QLatin1String("A")) {
        avisar(u("Não é possivel alterar CTe!"));
        return false;
    }
    return true;
}

bool TListaCTe::Cancelar(int codigo, TdmCTe& dm)
{
    dm.ConfiguraCTe();
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Deseja Cancelar CTe?"))) return false;
    const auto l = lerLinha(m_dados, codigo);
    if (!l || l->situacao != QLatin1String("T")) return false;
    const std::optional<QString> just =
        ServicoDialogo::Atual().PedirTexto(QStringLiteral("Cancelamento CTe"), QStringLiteral("Justificativa"), QString(), QString(), QString());
    if (!just) return false;
    const QString xJust = just->trimmed();
    if (xJust.size() < 15) {
        avisar(u("A Justificativa deve ter no minímo 15 caracteres!"));
        return false;
    }
    const QString cnpj = cnpjDaEmpresa(m_dados, l->empresa);
    int cStat = 0;
    dm.Executar([&](TFiscCTe& m) {
        m.Limpar();
        if (!l->xml.trimmed().isEmpty()) m.Adicionar().LerXML(l->xml);
        cStat = m.Cancelar(l->chave, cnpj, l->protocolo, xJust, 1).cStat;
    });
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CTE_MASTER SET SITUACAO = 'C' WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e cancelado"), l->chave + QStringLiteral(" cStat ") + QString::number(cStat));
    TDialogo::Informar(QStringLiteral("CTe"), QStringLiteral("Cancelamento realizado com sucesso!"));
    return true;
}

void TListaCTe::Inutilizar()
{
    TDialogo::Informar(QStringLiteral("CTe"), u("Inutilização de numeração não existe no CT-e 4.00."));
}

bool TListaCTe::Recuperar(int codigo, TdmCTe& dm)
{
    dm.ConfiguraCTe();
    const auto l = lerLinha(m_dados, codigo);
    if (!l) return false;
    const bool comChave = !l->chave.isEmpty();
    if (l->situacao == QLatin1String("D") || comChave) {
        if (l->chave.size() != 44 || l->xml.trimmed().isEmpty()) {
            avisar(u("Este CT-e não tem documento gerado para consultar."));
            return false;
        }
        QString protocolo, processado;
        QDate data;
        int cStat = 0;
        dm.Executar([&](TFiscCTe& m) {
            m.Limpar();
            TConhecimento& c = m.Adicionar();
            c.LerXML(l->xml);
            try {
                const TRetornoCTe r = m.Consultar(l->chave);
                cStat = r.cStat;
                if (cStat != 100) return;
                protocolo = r.nProt;
                const QString prot = elemento(r.XML, QStringLiteral("protCTe"));
                processado = prot.isEmpty() || c.XMLAssinado().isEmpty()
                                 ? c.XMLProcessado()
                                 : TCTeXmlWriter::GerarProcessado(c.CTe(), c.XMLAssinado(), prot);
                data = c.CTe().ide.dhEmi.date();
            } catch (const EFiscCTeException& e) {
                // Another answer changes nothing; no answer at all reaches the user.
                if (e.cStat == 0) throw;
                cStat = e.cStat;
            }
        });
        if (cStat != 100) return false;
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE CTE_MASTER SET PROTOCOLO = ?, XML = ?, DATA = COALESCE(?, DATA), SITUACAO = 'T' "
                                       "WHERE CODIGO = ?"),
                        {protocolo, processado.isEmpty() ? QVariant(l->xml) : QVariant(processado),
                         data.isValid() ? QVariant(data) : QVariant(), codigo});
        t.Confirma();
        TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e recuperado"), l->chave + QStringLiteral(" protocolo ") + protocolo);
        return true;
    }
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE CTE_MASTER SET SITUACAO = 'A' WHERE CODIGO = ?"), {codigo});
    t.Confirma();
    return true;
}

QString TListaCTe::Xml(int codigo)
{
    const auto l = lerLinha(m_dados, codigo);
    return l ? l->xml : QString();
}

std::vector<TCartaCTe> TListaCTe::Cartas(int codigo)
{
    std::vector<TCartaCTe> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, SEQUENCIA, GRUPO, CAMPO, VALOR, CORRECAO, DATA FROM CTE_CARTA "
                                                 "WHERE FK_CTE = ? ORDER BY SEQUENCIA DESC, CODIGO DESC"),
                                  {codigo});
    while (q.next()) {
        TCartaCTe c;
        c.codigo = q.value(0).toInt();
        c.sequencia = q.value(1).toInt();
        c.grupo = texto(q.value(2));
        c.campo = texto(q.value(3));
        c.valor = texto(q.value(4));
        c.correcao = q.value(5).toString();
        c.data = q.value(6).toDate();
        r.push_back(c);
    }
    return r;
}

TCartaCTe TListaCTe::NovaCarta(int codigo, const QString& grupo, const QString& campo, const QString& valor)
{
    const auto l = lerLinha(m_dados, codigo);
    if (!l) throw EFiscException(u("CT-e não encontrado."));
    TCartaCTe c;
    c.sequencia = m_dados.Valor(QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA), 0) FROM CTE_CARTA WHERE FK_CTE = ?"), {codigo}).toInt() + 1;
    c.codigo = m_dados.Numerador(QStringLiteral("CTE_CARTA"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
    c.grupo = grupo.trimmed().left(50);
    c.campo = campo.trimmed().left(50);
    c.valor = valor.trimmed().left(100);
    c.correcao = c.grupo + QStringLiteral(" / ") + c.campo + QStringLiteral(": ") + c.valor;
    c.data = QDate::currentDate();
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("INSERT INTO CTE_CARTA (CODIGO, FK_CTE, SEQUENCIA, FK_EMPRESA, FK_USUARIO, DATA, CORRECAO, GRUPO, "
                                   "CAMPO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {c.codigo, codigo, c.sequencia, l->empresa, m_dados.idUsuario, c.data, c.correcao, c.grupo, c.campo, c.valor});
    t.Confirma();
    return c;
}

bool TListaCTe::EnviarCarta(int codigo, TdmCTe& dm)
{
    const auto l = lerLinha(m_dados, codigo);
    if (!l) return false;
    const std::vector<TCartaCTe> cartas = Cartas(codigo);
    if (cartas.empty()) {
        avisar(u("Informe a correção."));
        return false;
    }
    std::vector<TCorrecaoCTe> itens;
    for (const TCartaCTe& c : cartas) itens.push_back({c.grupo, c.campo, c.valor, c.sequencia});
    const QString cnpj = cnpjDaEmpresa(m_dados, l->empresa);
    const int sequencia = cartas.front().sequencia;
    dm.Executar([&](TFiscCTe& m) { (void)m.CartaCorrecao(l->chave, cnpj, sequencia, itens); });
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("carta de correcao registrada"),
               l->chave + QStringLiteral(" sequencia ") + QString::number(sequencia));
    return true;
}

} // namespace transporte
