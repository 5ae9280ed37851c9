#include "backoffice/nfse/ConfigNFSe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

namespace {

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString decifrar(const QString& guardado)
{
    if (guardado.isEmpty() || !TCrypt::EhFormaNova(guardado)) return guardado;
    return TDados::Crypt(QStringLiteral("D"), guardado);
}

QVariant cifrar(const QString& claro)
{
    const QString t = claro.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType::fromType<QString>());
    const QString c = TDados::Crypt(QStringLiteral("C"), t);
    if (c.isEmpty() || c == t) throw EFiscException(QStringLiteral("Não foi possível cifrar as credenciais do provedor."));
    return c;
}

} // namespace

TConfigNFSe::TConfigNFSe(TDados& dados) : FDados(dados) {}

TValoresConfigNFSe TConfigNFSe::Carregar()
{
    TValoresConfigNFSe v;
    QSqlQuery q = FDados.Executa(
        QStringLiteral("SELECT NFSE_PROVEDOR, NFSE_WS_USER, NFSE_WS_SENHA, NFSE_WS_CHAVE, NFSE_WS_FRASE, "
                       "NFSE_WS_CHAVE_AUT, NFSE_SERIE_RPS, NFSE_AMBIENTE, NFSE_CIND_OP, ALIQUOTA_SIMPLES, "
                       "ALIQUOTA_SIMPLES_DATA FROM EMPRESA WHERE CODIGO = ?"),
        {FDados.idEmpresa});
    if (!q.next()) return v;
    v.Provedor = texto(q.value(0));
    v.Usuario = texto(q.value(1));
    v.Senha = decifrar(texto(q.value(2)));
    v.Chave = decifrar(texto(q.value(3)));
    v.Frase = decifrar(texto(q.value(4)));
    v.ChaveAut = decifrar(texto(q.value(5)));
    v.Serie = texto(q.value(6)).isEmpty() ? QStringLiteral("1") : texto(q.value(6));
    v.Ambiente = (!q.value(7).isNull() && texto(q.value(7)) == QLatin1String("0")) ? 0 : 1;
    v.CIndOp = texto(q.value(8)).isEmpty() ? QStringLiteral("050101") : texto(q.value(8));
    const Currency a = Currency::fromVariant(q.value(9));
    if (a > Currency()) v.AliquotaSimples = a;
    v.DataAliquota = q.value(10).toDate();
    return v;
}

void TConfigNFSe::Salvar(const TValoresConfigNFSe& v)
{
    const QString serie = v.Serie.trimmed().isEmpty() ? QStringLiteral("1") : v.Serie.trimmed();
    const QString cind = v.CIndOp.trimmed().left(6).isEmpty() ? QStringLiteral("050101") : v.CIndOp.trimmed().left(6);
    const bool comTaxa = v.AliquotaSimples && *v.AliquotaSimples > Currency();
    const QVariant nulo;
    TransacaoDados t(FDados.Conexao());
    FDados.Executa(QStringLiteral("UPDATE EMPRESA SET NFSE_WS_USER = ?, NFSE_WS_SENHA = ?, NFSE_WS_CHAVE = ?, "
                                  "NFSE_WS_FRASE = ?, NFSE_WS_CHAVE_AUT = ?, NFSE_SERIE_RPS = ?, NFSE_AMBIENTE = ?, "
                                  "NFSE_PROVEDOR = ?, NFSE_CIND_OP = ?, ALIQUOTA_SIMPLES = ?, ALIQUOTA_SIMPLES_DATA = ? "
                                  "WHERE CODIGO = ?"),
                   {v.Usuario.trimmed(), cifrar(v.Senha), cifrar(v.Chave), cifrar(v.Frase), cifrar(v.ChaveAut), serie,
                    v.Ambiente == 0 ? 0 : 1, v.Provedor.trimmed(), cind,
                    comTaxa ? v.AliquotaSimples->toVariant() : nulo,
                    comTaxa ? QVariant(TAmbiente::Atual().Agora().date()) : nulo, FDados.idEmpresa});
    // The series' counter: the RPS numbers of a new series start at 1.
    FDados.Executa(QStringLiteral("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) "
                                  "SELECT ?, 'RPS', ?, 0 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM CONTADOR_FISCAL "
                                  "WHERE FKEMPRESA = ? AND MODELO = 'RPS' AND SERIE = ?)"),
                   {FDados.idEmpresa, serie, FDados.idEmpresa, serie});
    t.Confirma();
}

QString TConfigNFSe::Cabecalho()
{
    QSqlQuery q = FDados.Executa(QStringLiteral("SELECT RAZAO, CIDADE, UF FROM EMPRESA WHERE CODIGO = ?"),
                                 {FDados.idEmpresa});
    if (!q.next()) return {};
    return QStringLiteral("Empresa: ") + texto(q.value(0)) + QStringLiteral("  -  Municipio: ") + texto(q.value(1)) +
           QLatin1Char('/') + texto(q.value(2));
}

QString TConfigNFSe::CRT()
{
    return texto(FDados.Valor(QStringLiteral("SELECT CRT FROM EMPRESA WHERE CODIGO = ?"), {FDados.idEmpresa}));
}

QStringList TConfigNFSe::IndicadoresOperacao()
{
    return {
        QStringLiteral("050101=Servico fisico em bem movel - na loja/bancada (assistencia)"),
        QStringLiteral("050102=Servico fisico em bem movel - no endereco do cliente"),
        QStringLiteral("050103=Servico fisico em bem movel - no endereco do destinatario"),
        QStringLiteral("050104=Servico fisico em bem movel - em outro local"),
        QStringLiteral("100301=Demais servicos (software/consultoria/remoto) - onerosa"),
        QStringLiteral("100302=Demais servicos - cliente no exterior"),
        QStringLiteral("100401=Demais servicos - nao onerosa"),
        QStringLiteral("020101=Operacao com bem imovel (direitos/obra)"),
        QStringLiteral("020201=Servico fisico sobre imovel - no local do imovel"),
        QStringLiteral("020301=Administracao/intermediacao de imovel"),
        QStringLiteral("030101=Servico sobre a pessoa - no estabelecimento do prestador"),
        QStringLiteral("030102=Servico sobre a pessoa - no endereco do cliente"),
        QStringLiteral("030103=Servico sobre a pessoa - no endereco do destinatario"),
        QStringLiteral("030104=Servico sobre a pessoa - em outro local"),
        QStringLiteral("040101=Evento (feira/congresso/espetaculo) - local do evento"),
        QStringLiteral("050201=Servicos portuarios"),
        QStringLiteral("060101=Transporte de passageiros"),
        QStringLiteral("070101=Transporte de carga - endereco de entrega"),
        QStringLiteral("070102=Transporte de carga - local de retirada"),
        QStringLiteral("080101=Exploracao de via (pedagio)"),
        QStringLiteral("100101=Espaco publicitario - operacao onerosa"),
        QStringLiteral("100102=Espaco publicitario - adquirente no exterior"),
        QStringLiteral("100201=Espaco publicitario - nao onerosa"),
        QStringLiteral("100501=Bens imateriais/direitos - onerosa"),
        QStringLiteral("100502=Bens imateriais/direitos - adquirente no exterior"),
        QStringLiteral("100601=Bens imateriais/direitos - nao onerosa"),
    };
}

QString TConfigNFSe::TextoIndicador(const QString& linha)
{
    QString t = linha;
    const int i = t.indexOf(QLatin1Char('='));
    if (i >= 0) t.replace(i, 1, QStringLiteral(" - "));
    return t;
}

std::optional<Currency> TConfigNFSe::LerAliquota(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const auto v = Currency::parse(t);
    if (!v || *v <= Currency()) return std::nullopt;
    return v;
}

QString TConfigNFSe::FormatarAliquota(const std::optional<Currency>& v)
{
    if (!v || *v <= Currency()) return {};
    return v->toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

TNotaAliquotaSN TConfigNFSe::NotaAliquota(const QString& crt, bool taxaInformada, const QDate& revisao,
                                          const QDate& hoje)
{
    TNotaAliquotaSN n;
    if (!taxaInformada) {
        if (crt.trimmed() == QLatin1String("1")) {
            n.Laranja = true;
            n.Texto = QStringLiteral("Não informada: a nota sai declarando R$ 0,00 de tributos. Peça o percentual ao "
                                     "contador.");
        } else {
            n.Texto = QStringLiteral("Só vale para empresa do Simples Nacional.");
        }
        return n;
    }
    if (!revisao.isValid()) {
        n.Texto = QStringLiteral("Sem data de revisão.");
        return n;
    }
    const qint64 dias = revisao.daysTo(hoje);
    const QString data = revisao.toString(QStringLiteral("dd/MM/yyyy"));
    if (dias < 91) {
        n.Texto = QStringLiteral("Revisada em ") + data + QLatin1Char('.');
    } else {
        n.Laranja = true;
        n.Texto = QStringLiteral("Revisada em ") + data + QStringLiteral(" (há ") + QString::number(dias) +
                  QStringLiteral(" dias) - confirme com o contador.");
    }
    return n;
}
