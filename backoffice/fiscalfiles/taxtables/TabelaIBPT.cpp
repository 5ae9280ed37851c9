#include "backoffice/fiscalfiles/taxtables/TabelaIBPT.h"

#include "common/base/Currency.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/rede/FiscHttpCurl.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>

namespace tabelasfiscais {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QString texto(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(b);
    if (!utf8.hasError()) return s;
    return QString::fromLatin1(b);
}

bool inteiro(const QString& t, int& valor)
{
    bool ok = false;
    valor = t.trimmed().toInt(&ok);
    return ok;
}

// Only digits (and not empty).
bool soDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QStringList TLeitorIBPT::Campos(const QString& linha)
{
    QStringList campos;
    QString campo;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                    campo += c;
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"') && campo.trimmed().isEmpty()) {
            campo.clear();
            aspas = true;
        } else if (c == QLatin1Char(';')) {
            campos << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    campos << campo;
    return campos;
}

QString TLeitorIBPT::Percentual(const QString& t)
{
    QString s = t.trimmed();
    s.remove(QLatin1Char('%'));
    s = s.trimmed();
    if (s.isEmpty()) return QStringLiteral("0");
    const auto v = Currency::parse(s);
    if (!v) return {};
    QString r = v->toString(4);
    if (r.contains(QLatin1Char('.'))) {
        while (r.endsWith(QLatin1Char('0'))) r.chop(1);
        if (r.endsWith(QLatin1Char('.'))) r.chop(1);
    }
    if (r == QLatin1String("-0")) r = QStringLiteral("0");
    return r;
}

bool TLeitorIBPT::Retido(const TItemIBPT& item)
{
    const int n = int(item.codigo.size());
    return (n == 8 && item.ex == 0) || n == 9 || n == 4;
}

TArquivoIBPT TLeitorIBPT::Ler(const QByteArray& conteudo)
{
    TArquivoIBPT r;
    const QStringList linhas = texto(conteudo).split(QLatin1Char('\n'));
    bool primeiro = true;
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas.at(i);
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        if (i == 0) {
            // The header, unless the file starts at once with a record.
            const QStringList c = Campos(linha);
            if (!(c.size() == 13 && soDigitos(c.first().trimmed()))) continue;
        }
        if (linha.trimmed().isEmpty()) continue;
        auto erro = [&](const QString& mensagem) { r.erros.append({i + 1, linha, mensagem}); };
        const QStringList c = Campos(linha);
        if (c.size() != 13) {
            erro(QStringLiteral("Quantidade de campos inválida: %1 (esperados 13)").arg(c.size()));
            continue;
        }
        bool vazio = true;
        for (const QString& f : c) vazio = vazio && f.trimmed().isEmpty();
        if (vazio) {
            erro(QStringLiteral("Registro em branco"));
            continue;
        }
        TItemIBPT it;
        it.codigo = c[0].trimmed();
        if (it.codigo.isEmpty()) {
            erro(QStringLiteral("Código em branco"));
            continue;
        }
        if (!inteiro(c[1], it.ex)) it.ex = 0;
        if (!inteiro(c[2], it.tipo)) {
            erro(QStringLiteral("Tipo inválido: ") + c[2].trimmed());
            continue;
        }
        it.descricao = c[3].trimmed();
        QString *percentuais[] = {&it.nacionalFederal, &it.importadosFederal, &it.estadual, &it.municipal};
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            *percentuais[k] = Percentual(c[4 + k]);
            if (percentuais[k]->isEmpty()) {
                erro(QStringLiteral("Percentual inválido: ") + c[4 + k].trimmed());
                ok = false;
            }
        }
        if (!ok) continue;
        it.vigenciaInicio = QDate::fromString(c[8].trimmed(), kFormatoData);
        it.vigenciaFim = QDate::fromString(c[9].trimmed(), kFormatoData);
        if (!it.vigenciaInicio.isValid() || !it.vigenciaFim.isValid()) {
            erro(QStringLiteral("Data de vigência inválida: ") + c[8].trimmed() + QStringLiteral(" / ") + c[9].trimmed());
            continue;
        }
        it.chave = c[10].trimmed();
        it.versao = c[11].trimmed();
        it.fonte = c[12].trimmed();
        if (primeiro) {
            primeiro = false;
            r.vigenciaInicio = it.vigenciaInicio;
            r.vigenciaFim = it.vigenciaFim;
            r.chave = it.chave;
            r.versao = it.versao;
            r.fonte = it.fonte;
        }
        r.itens.append(std::move(it));
    }
    return r;
}

TArquivoIBPT TLeitorIBPT::LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        TArquivoIBPT r;
        r.erros.append({0, caminho, f.errorString()});
        return r;
    }
    return Ler(f.readAll());
}

// --- TTabelaIBPT ---------------------------------------------------------------------------

TTabelaIBPT::TTabelaIBPT(TDados& dados) : m_dados(dados) {}

QString TTabelaIBPT::NomeArquivo(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    if (u.size() != 2) return {};
    for (const QChar c : u)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return {};
    return QStringLiteral("TabelaIBPTax") + u + QStringLiteral(".csv");
}

QString TTabelaIBPT::Pasta() const
{
    return QDir(m_pastaBase.isEmpty() ? m_dados.PastaExe() : m_pastaBase).filePath(QStringLiteral("IBPT"));
}

QString TTabelaIBPT::UfEmpresa() const
{
    return m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
}

TResultadoDownloadIBPT TTabelaIBPT::Baixar(const QString& url, const QString& uf, const TConfigDownloadIBPT& cfg) const
{
    TResultadoDownloadIBPT r;
    const QString base = url.trimmed();
    if (base.isEmpty()) {
        r.erro = QString::fromUtf8(kSemUrl);
        return r;
    }
    const QString nome = NomeArquivo(uf);
    if (nome.isEmpty()) {
        r.erro = QStringLiteral("UF da empresa inválida para o download: \"%1\"").arg(uf.trimmed());
        return r;
    }
    const QString endereco = (base + nome).trimmed();
    const QUrl u(endereco, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().toLower() != QLatin1String("https") || u.host().isEmpty()) {
        r.erro = QStringLiteral("Endereço de download inválido (somente https): ") + endereco;
        return r;
    }
    fisc::HttpCurlConfig c;
    c.timeOutMs = cfg.timeOutMs;
    c.tamanhoMaximoResposta = cfg.tamanhoMaximo;
    c.raizesAdicionais = cfg.raizes;
    fisc::HttpCurlRequisicao req;
    req.method = QStringLiteral("GET");
    req.url = endereco;
    fisc::HttpCurl http;
    const fisc::HttpCurlResposta resp = http.executar(c, req);
    if (!resp.ok) {
        r.erro = QStringLiteral("Falha no download de %1: %2").arg(endereco, resp.erroDescricao);
        TLog::Aviso(QStringLiteral("IBPT"), QStringLiteral("download"), r.erro);
        return r;
    }
    if (resp.status < 200 || resp.status > 299) {
        r.erro = QStringLiteral("Falha no download de %1: HTTP %2 %3").arg(endereco).arg(resp.status).arg(resp.razao);
        TLog::Aviso(QStringLiteral("IBPT"), QStringLiteral("download"), r.erro);
        return r;
    }
    const QString pasta = Pasta();
    if (!QDir().mkpath(pasta)) {
        r.erro = QStringLiteral("Não foi possível criar a pasta ") + pasta;
        return r;
    }
    const QString caminho = QDir(pasta).filePath(nome);
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(resp.body) != resp.body.size() || !f.commit()) {
        r.erro = QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, f.errorString());
        return r;
    }
    r.ok = true;
    r.caminho = caminho;
    return r;
}

QVector<TItemIBPT> TTabelaIBPT::Retidos(const TArquivoIBPT& arquivo)
{
    QVector<TItemIBPT> r;
    for (const TItemIBPT& it : arquivo.itens)
        if (TLeitorIBPT::Retido(it)) r.append(it);
    return r;
}

bool TTabelaIBPT::Substituir(const QVector<TItemIBPT>& itens, QString* erro,
                             const std::function<void(int, const QString&)>& progresso)
{
    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM IBPT"));
        QSqlQuery q(m_dados.Conexao());
        if (!q.prepare(QStringLiteral("INSERT INTO IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, "
                                      "IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL, VIGENCIAINICIO, VIGENCIAFIM, CHAVE, "
                                      "VERSAO, FONTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw ErroBanco(q.lastError(), QStringLiteral("IBPT"));
        QVariantList colunas[13];
        for (int i = 0; i < itens.size(); ++i) {
            const TItemIBPT& it = itens.at(i);
            if (progresso) progresso(i, it.codigo);
            const QVariant v[13] = {it.codigo,
                                    QString::number(it.ex),
                                    QString::number(it.tipo),
                                    it.descricao,
                                    it.nacionalFederal,
                                    it.importadosFederal,
                                    it.estadual,
                                    it.municipal,
                                    it.vigenciaInicio.toString(kFormatoData),
                                    it.vigenciaFim.toString(kFormatoData),
                                    it.chave,
                                    it.versao,
                                    it.fonte};
            for (int k = 0; k < 13; ++k) colunas[k] << v[k];
        }
        if (!itens.isEmpty()) {
            for (int k = 0; k < 13; ++k) q.addBindValue(colunas[k]);
            if (!q.execBatch()) throw ErroBanco(q.lastError(), QStringLiteral("IBPT"));
        }
        t.Confirma();
        m_dados.Commit();
        TLog::Info(QStringLiteral("IBPT"), QStringLiteral("tabela substituída"), QString::number(itens.size()));
        return true;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        if (erro) *erro = QString::fromUtf8(e.what());
        TLog::Aviso(QStringLiteral("IBPT"), QStringLiteral("substituição da tabela"), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace tabelasfiscais
