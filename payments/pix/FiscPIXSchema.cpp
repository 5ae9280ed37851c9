#include "payments/pix/FiscPIXSchema.h"
#include "payments/pix/FiscPIXUtil.h"

#include <QTimeZone>

namespace {

TFiscJson& alvoDe(TFiscJson& obj, const QString& nome)
{
    if (nome.isEmpty()) return obj;
    const std::string n = nome.toStdString();
    if (!obj.contains(n) || !obj[n].is_object()) obj[n] = TFiscJson::object();
    return obj[n];
}

const TFiscJson& vazio()
{
    static const TFiscJson v = TFiscJson::object();
    return v;
}

const TFiscJson& origemDe(const TFiscJson& obj, const QString& nome)
{
    if (!obj.is_object()) return vazio();
    if (nome.isEmpty()) return obj;
    auto it = obj.find(nome.toStdString());
    return it != obj.end() && it->is_object() ? *it : vazio();
}

TFiscJson analisar(const QString& texto)
{
    const TFiscJson j = TFiscJson::parse(texto.toStdString(), nullptr, false);
    if (j.is_discarded()) throw EFiscPixException(QStringLiteral("JSON inválido"));
    return j;
}

} // namespace

// ---- TFiscPIXSchema ----------------------------------------------------------------------

TFiscPIXSchema::TFiscPIXSchema(const QString& objectName) : fpObjectName(objectName) {}

void TFiscPIXSchema::naoImplementado(const char* metodo) const
{
    throw EFiscPixException(
        QStringLiteral("Método %1 não implementado para Classe %2").arg(QLatin1String(metodo), NomeClasse()));
}

void TFiscPIXSchema::Clear()
{
    naoImplementado("Clear");
}
void TFiscPIXSchema::AssignSchema(const TFiscPIXSchema&)
{
    naoImplementado("AssignSchema");
}
void TFiscPIXSchema::DoWriteToJSon(TFiscJson&) const
{
    naoImplementado("DoWriteToJSon");
}
void TFiscPIXSchema::DoReadFromJSon(const TFiscJson&)
{
    naoImplementado("DoReadFromJSon");
}

void TFiscPIXSchema::WriteToJSon(TFiscJson& obj) const
{
    if (IsEmpty()) return;
    DoWriteToJSon(alvoDe(obj, fpObjectName));
}

void TFiscPIXSchema::ReadFromJSon(const TFiscJson& obj)
{
    Clear();
    DoReadFromJSon(origemDe(obj, fpObjectName));
}

QString TFiscPIXSchema::GetAsJSON() const
{
    TFiscJson j = TFiscJson::object();
    WriteToJSon(j);
    return QString::fromStdString(j.dump());
}

void TFiscPIXSchema::SetAsJSONTexto(const QString& json)
{
    Clear();
    ReadFromJSon(analisar(json));
}

// ---- TFiscPIXSchemaCampos ----------------------------------------------------------------

void TFiscPIXSchemaCampos::Clear()
{
    for (TFiscPIXMembro* m : fMembros) m->LimparMembro();
    fExtras = TFiscJson::object();
}

bool TFiscPIXSchemaCampos::IsEmpty() const
{
    for (const TFiscPIXMembro* m : fMembros)
        if (!m->MembroVazio()) return false;
    return fExtras.empty();
}

void TFiscPIXSchemaCampos::AssignSchema(const TFiscPIXSchema& source)
{
    TFiscJson j = TFiscJson::object();
    source.WriteToJSon(j);
    const QString nome = fpObjectName;
    fpObjectName = source.ObjectName(); // read back from where the source wrote itself
    ReadFromJSon(j);
    fpObjectName = nome;
}

void TFiscPIXSchemaCampos::SetIsBacen(bool v)
{
    TFiscPIXSchema::SetIsBacen(v);
    for (TFiscPIXMembro* m : fMembros)
        if (auto* s = dynamic_cast<TFiscPIXSchema*>(m)) s->SetIsBacen(v);
}

void TFiscPIXSchemaCampos::DoWriteToJSon(TFiscJson& obj) const
{
    for (const TFiscPIXMembro* m : fMembros) m->EscreverMembro(obj);
    for (auto it = fExtras.begin(); it != fExtras.end(); ++it)
        if (!obj.contains(it.key())) obj[it.key()] = it.value();
}

void TFiscPIXSchemaCampos::DoReadFromJSon(const TFiscJson& obj)
{
    for (TFiscPIXMembro* m : fMembros) m->LerMembro(obj);
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool conhecido = false;
        for (const TFiscPIXMembro* m : fMembros)
            if (m->NomeMembro() == it.key()) {
                conhecido = true;
                break;
            }
        if (!conhecido) fExtras[it.key()] = it.value();
    }
}

// ---- fields ------------------------------------------------------------------------------

TFiscPIXCampo::TFiscPIXCampo(TFiscPIXSchemaCampos* dono, const char* nome) : fNome(nome)
{
    dono->registrar(this);
}

void TFiscPIXTexto::EscreverMembro(TFiscJson& alvo) const
{
    if (!fValor.isEmpty()) alvo[NomeMembro()] = fValor.toStdString();
}

void TFiscPIXTexto::LerMembro(const TFiscJson& origem)
{
    fValor.clear();
    auto it = origem.find(NomeMembro());
    if (it == origem.end()) return;
    if (it->is_string())
        fValor = QString::fromStdString(it->get<std::string>());
    else if (it->is_number() || it->is_boolean())
        fValor = QString::fromStdString(it->dump());
}

void TFiscPIXInteiro::EscreverMembro(TFiscJson& alvo) const
{
    if (fValor) alvo[NomeMembro()] = *fValor;
}

void TFiscPIXInteiro::LerMembro(const TFiscJson& origem)
{
    fValor.reset();
    auto it = origem.find(NomeMembro());
    if (it == origem.end()) return;
    if (it->is_number_integer())
        fValor = it->get<qint64>();
    else if (it->is_number())
        fValor = qint64(it->get<double>());
    else if (it->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) fValor = v;
    }
}

void TFiscPIXBooleano::EscreverMembro(TFiscJson& alvo) const
{
    if (fValor) alvo[NomeMembro()] = *fValor;
}

void TFiscPIXBooleano::LerMembro(const TFiscJson& origem)
{
    fValor.reset();
    auto it = origem.find(NomeMembro());
    if (it == origem.end()) return;
    if (it->is_boolean())
        fValor = it->get<bool>();
    else if (it->is_string())
        fValor =
            QString::fromStdString(it->get<std::string>()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void TFiscPIXValor::EscreverMembro(TFiscJson& alvo) const
{
    if (fValor) alvo[NomeMembro()] = fValor->toString(2).toStdString();
}

void TFiscPIXValor::LerMembro(const TFiscJson& origem)
{
    fValor.reset();
    auto it = origem.find(NomeMembro());
    if (it == origem.end()) return;
    if (it->is_string())
        fValor = Currency::parse(QString::fromStdString(it->get<std::string>()).trimmed());
    else if (it->is_number())
        fValor = Currency::parse(QString::fromStdString(it->dump()));
}

void TFiscPIXDataHora::EscreverMembro(TFiscJson& alvo) const
{
    if (fValor.isValid())
        alvo[NomeMembro()] = fValor.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")).toStdString();
}

void TFiscPIXDataHora::LerMembro(const TFiscJson& origem)
{
    fValor = QDateTime();
    auto it = origem.find(NomeMembro());
    if (it == origem.end() || !it->is_string()) return;
    const QDateTime d =
        QDateTime::fromString(QString::fromStdString(it->get<std::string>()).trimmed(), Qt::ISODateWithMs);
    if (d.isValid()) fValor = d.toLocalTime();
}

void TFiscPIXData::EscreverMembro(TFiscJson& alvo) const
{
    if (fValor.isValid()) alvo[NomeMembro()] = fValor.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

void TFiscPIXData::LerMembro(const TFiscJson& origem)
{
    fValor = QDate();
    auto it = origem.find(NomeMembro());
    if (it != origem.end() && it->is_string())
        fValor =
            QDate::fromString(QString::fromStdString(it->get<std::string>()).trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// ---- lists -------------------------------------------------------------------------------

TFiscPIXSchema* TFiscPIXSchemaArray::NewSchema()
{
    throw EFiscPixException(QStringLiteral("Método %1 não implementado para Classe %2")
                                .arg(QStringLiteral("NewSchema"), QStringLiteral("TFiscPIXSchemaArray")));
}

TFiscPIXSchema* TFiscPIXSchemaArray::adicionar(std::unique_ptr<TFiscPIXSchema> s)
{
    fItens.push_back(std::move(s));
    return fItens.back().get();
}

void TFiscPIXSchemaArray::Assign(const TFiscPIXSchemaArray& source)
{
    Clear();
    for (const auto& item : source.fItens) NewSchema()->AssignSchema(*item);
}

void TFiscPIXSchemaArray::WriteToJSon(TFiscJson& obj) const
{
    if (fItens.empty()) return;
    TFiscJson lista = TFiscJson::array();
    for (const auto& item : fItens) {
        TFiscJson j = TFiscJson::object();
        item->WriteToJSon(j);
        lista.push_back(std::move(j));
    }
    obj[fpArrayName.toStdString()] = std::move(lista);
}

void TFiscPIXSchemaArray::ReadFromJSon(const TFiscJson& obj)
{
    Clear();
    if (!obj.is_object()) return;
    auto it = obj.find(fpArrayName.toStdString());
    if (it == obj.end() || !it->is_array()) return;
    for (const auto& e : *it) NewSchema()->ReadFromJSon(e.is_object() ? e : TFiscJson::object());
}

QString TFiscPIXSchemaArray::AsJSON() const
{
    TFiscJson j = TFiscJson::object();
    WriteToJSon(j);
    return QString::fromStdString(j.dump());
}

void TFiscPIXSchemaArray::SetAsJSON(const QString& json)
{
    Clear();
    ReadFromJSon(analisar(json));
}

// ---- identifiers -------------------------------------------------------------------------

QString FiscPIXVerificarTxIdCobranca(const QString& txid)
{
    return FiscPIXUtil::ValidarTxId(txid, 35, 26);
}
QString FiscPIXVerificarEndToEndId(const QString& e2eid)
{
    return FiscPIXUtil::ValidarEndToEndId(e2eid);
}

TFiscPIXIdentificador& TFiscPIXIdentificador::operator=(const QString& v)
{
    if (fDono->IsBacen() && !v.trimmed().isEmpty() && fVerificar) {
        const QString erro = fVerificar(v);
        if (!erro.isEmpty()) throw EFiscPixException(erro);
    }
    TFiscPIXTexto::operator=(v);
    return *this;
}
